// SPDX-License-Identifier: MIT
// Platform features: bits of the registry root's feature word, a debug override that replaces
// the word, and the models whose memory cannot be upgraded although the word does not say so.
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;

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
bool AnswerFromOverride(QoDataRef override_data, uint32_t mask) {
  auto override_value = static_cast<uint32_t>(LittleEndianValue(override_data, 4));
  bool enabled = (mask & ~override_value) == 0;
  QoStderrDescription(override_data);
  StringRef line = CreateStringWithFormat(
      QVN_STR("OVERRIDE IS SET, Override Exists and is set to: %d"), int32_t{enabled ? 1 : 0});
  if (line) QoSystemLogLine(QoStringGetUTF8(line.get()));
  return enabled;
}

uint64_t FeatureWord() {
  TypeRef value = RegistryCopyProperty("IOService:/", QVN_STR("platform-feature"));
  if (!value || !QoIsData(value.get())) return 0;
  return LittleEndianValue(value.get(), 8);
}

// Models whose memory is built in, known by the prefix of their model identifier.
bool ModelHasFixedMemory() {
  StringRef model = Adopt(QVN_CopyComputerModelName(true));
  if (!model) return false;
  return QoStringHasPrefix(model.get(), QVN_STR("TivSlate")) ||
         QoStringHasPrefix(model.get(), QVN_STR("TivForge10"));
}

bool IsPlatformFeatureEnabled(uint32_t mask) {
  {
    TypeRef override_value =
        RegistryCopyProperty("IODeviceTree:/options", QVN_STR("DebugPlatformFeatureOverrideKey"));
    if (override_value && QoIsData(override_value.get())) {
      return AnswerFromOverride(override_value.get(), mask);
    }
  }
  bool enabled = (FeatureWord() & mask) == mask;
  if (!enabled && mask == kMemoryNotUpgradableMask) enabled = ModelHasFixedMemory();
  return enabled;
}

}  // namespace

extern "C" QVN_EXPORT QVNBoolean QVN_IsPlatformFeatureEnabled(uint32_t mask) {
  return Guarded<QVNBoolean>(false, [mask] { return IsPlatformFeatureEnabled(mask) ? 1 : 0; });
}

extern "C" QVN_EXPORT QVNBoolean QVN_PhysicalMemoryIsUpgradable(void) {
  return Guarded<QVNBoolean>(1, [] {
    return static_cast<QVNBoolean>(QVN_IsPlatformFeatureEnabled(kMemoryNotUpgradableMask) ? 0 : 1);
  });
}
