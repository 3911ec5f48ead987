// The computer's model name: the kernel's model identifier, looked up in the machine-types
// table and the main string table, with the fallbacks each missing piece leads to.
#include <cstring>

#include "frame/bundle.h"
#include "frame/format_keys.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "frame/export.h"
#include "quorvane.h"

namespace {

constexpr size_t kModelBufferSize = 1024;

QoStringRef UnknownModel() { return QVN_STR("Unknown"); }

// The model identifier from the kernel (6, 2), up to its first zero byte, as ASCII; empty when
// the read fails or the bytes are not ASCII.
qvn::StringRef CopyModelIdentifier() {
  char buffer[kModelBufferSize] = {};
  if (!qvn::Sysctl(6, 2, buffer, sizeof buffer)) return nullptr;
  // A value that fills the whole buffer without a zero byte is cut at the buffer's end rather
  // than read past it.
  size_t length = strnlen(buffer, sizeof buffer);
  return qvn::Adopt(QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(buffer), length,
                                            kQoStringEncodingASCII));
}

// The identifier with every digit and comma removed, deleting the first such character until
// none is left.
qvn::Ref<QoMutableStringRef> CopyStrippedIdentifier(QoStringRef identifier) {
  auto stripped = qvn::Adopt(QoStringCreateMutableCopy(identifier));
  if (!stripped) return stripped;
  QoStringRef stripSet = QVN_STR("0123456789,");
  QoRange found{};
  while (QoStringFindCharacterFromSet(stripped.get(), stripSet, &found)) {
    QoStringDelete(stripped.get(), found);
  }
  return stripped;
}

// The default text for a model-name key the string table lacks: the pilot board's own name
// (told by its exact device-facts model string), else "Tiv".
QoStringRef DefaultModelName() {
  qvn::StringRef answer = qvn::DeviceFactCopyAnswer(QVN_STR("HWModelStr"));
  if (answer && QoStringEqual(answer.get(), QVN_STR("K418bZX"))) {
    return QVN_STR("Halvern Pilot System");
  }
  return QVN_STR("Tiv");
}

qvn::StringRef CopyUnknownModelName(QoBundleRef bundle, QoStringRef table) {
  qvn::StringRef text = qvn::CopyLocalizedString(bundle, QVN_STR("UnknownComputerModel"),
                                                 UnknownModel(), table);
  if (text) return text;
  return qvn::Adopt(UnknownModel());
}

qvn::StringRef CopyLocalizedModelName(qvn::StringRef identifier) {
  QoStringRef table = qvn::cpu::kStringsTable.get();
  QoBundleRef bundle = qvn::GetQVNBundleRef();
  if (bundle == nullptr) return qvn::Adopt(UnknownModel());

  qvn::TypeRef machineTypes = qvn::ReadResourceDictionary(bundle, QVN_STR("HxMachineTypes"));
  if (!machineTypes) return CopyUnknownModelName(bundle, table);

  // A listed identifier names its key. The shipped table holds only strings; any other value
  // is taken as if the identifier were not listed, so the strip rule names the key.
  qvn::StringRef modelKey;
  QoTypeRef listed = QoDictionaryGetValue(machineTypes.get(), identifier.get());
  if (listed != nullptr && QoIsString(listed)) {
    modelKey = qvn::Retain(static_cast<QoStringRef>(listed));
  } else {
    auto stripped = CopyStrippedIdentifier(identifier.get());
    if (!stripped) return CopyUnknownModelName(bundle, table);
    // Nothing but digits and commas: the identifier itself is the best name there is.
    if (QoStringGetLength(stripped.get()) == 0) return identifier;
    modelKey = qvn::Adopt(static_cast<QoStringRef>(stripped.release()));
  }

  qvn::StringRef name =
      qvn::CopyLocalizedString(bundle, modelKey.get(), DefaultModelName(), table);
  if (name) return name;
  return CopyUnknownModelName(bundle, table);
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyComputerModelName(QVNBoolean raw) {
  return qvn::Guarded(UnknownModel(), [raw] {
    qvn::cpu::FillCPUFormatKeyTable();
    qvn::StringRef identifier = CopyModelIdentifier();
    if (!identifier) return UnknownModel();
    if (raw) return identifier.release();
    return CopyLocalizedModelName(std::move(identifier)).release();
  });
}
