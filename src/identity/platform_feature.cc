// Platform features: bits of the registry root's feature word, a debug override that replaces
// the word, and the models whose memory cannot be upgraded although the word does not say so.
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "frame/export.h"
#include "quorvane.h"

namespace {

constexpr uint32_t kMemoryNotUpgradableMask = 2;

// Up to `width` leading bytes of the data as a little-endian number; missing bytes are zero.
uint64_t LittleEndianValue(QoDataRef data, size_t width) {
  const uint8_t* bytes = QoDataGetBytePtr(data);
  size_t length = QoDataGetLength(data);
  if (length > width) length = width;
  uint64_t value = 0;
  for (size_t i = 0; i < length; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

// The override's answer, written to standard error (the data) and the system log (the answer).
bool AnswerFromOverride(QoDataRef overrideData, uint32_t mask) {
  auto overrideValue = static_cast<uint32_t>(LittleEndianValue(overrideData, 4));
  bool enabled = (mask & ~overrideValue) == 0;
  QoStderrDescription(overrideData);
  qvn::StringRef line =
      qvn::CreateStringWithFormat(QVN_STR("OVERRIDE IS SET, Override Exists and is set to: %d"),
                                  static_cast<int32_t>(enabled ? 1 : 0));
  if (line) QoSystemLogLine(QoStringGetUTF8(line.get()));
  return enabled;
}

uint64_t FeatureWord() {
  qvn::TypeRef value = qvn::RegistryCopyProperty("IOService:/", QVN_STR("platform-feature"));
  if (!value || !QoIsData(value.get())) return 0;
  return LittleEndianValue(value.get(), 8);
}

// Models whose memory is built in, known by the prefix of their model identifier.
bool ModelHasFixedMemory() {
  qvn::StringRef model = qvn::Adopt(QVN_CopyComputerModelName(true));
  if (!model) return false;
  return QoStringHasPrefix(model.get(), QVN_STR("TivSlate")) ||
         QoStringHasPrefix(model.get(), QVN_STR("TivForge10"));
}

bool IsPlatformFeatureEnabled(uint32_t mask) {
  {
    qvn::TypeRef overrideValue = qvn::RegistryCopyProperty(
        "IODeviceTree:/options", QVN_STR("DebugPlatformFeatureOverrideKey"));
    if (overrideValue && QoIsData(overrideValue.get())) {
      return AnswerFromOverride(overrideValue.get(), mask);
    }
  }
  bool enabled = (FeatureWord() & mask) == mask;
  if (!enabled && mask == kMemoryNotUpgradableMask) enabled = ModelHasFixedMemory();
  return enabled;
}

}  // namespace

extern "C" QVN_EXPORT QVNBoolean QVN_IsPlatformFeatureEnabled(uint32_t mask) {
  return qvn::Guarded<QVNBoolean>(false, [mask] { return IsPlatformFeatureEnabled(mask) ? 1 : 0; });
}

extern "C" QVN_EXPORT QVNBoolean QVN_PhysicalMemoryIsUpgradable(void) {
  return QVN_IsPlatformFeatureEnabled(kMemoryNotUpgradableMask) ? 0 : 1;
}
