// The hardware serial number, its display form and the configuration code derived from it.
#include "frame/bundle.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "identity/config_code.h"
#include "frame/export.h"
#include "quorvane.h"

namespace {

qvn::StringRef CopySerialNumber() {
  qvn::TypeRef value = qvn::RegistryCopyProperty("IOService:/", QVN_STR("IOPlatformSerialNumber"));
  if (!value) return nullptr;
  if (!QoIsString(value.get())) {
    QoStdoutLine("Value for \"serial-number\" property is not a QoData.");
    return nullptr;
  }
  return qvn::Adopt(static_cast<QoStringRef>(value.release()));
}

// The code of a 10-character serial number: looked up by the machine's marketing name.
qvn::StringRef CopyConfigCodeByMarketingName() {
  qvn::StringRef marketingName = qvn::DeviceFactCopyAnswer(QVN_STR("marketing-name"));
  if (!marketingName) return nullptr;
  return qvn::Retain(qvn::ConfigCodeForMarketingName(marketingName.get()));
}

qvn::StringRef CopyTail(QoStringRef serial, int64_t length) {
  return qvn::Adopt(QoStringCreateWithSubstring(serial, QoRange{8, length}));
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyIOPlatformSerialNumberString(void) {
  return qvn::Guarded<QoStringRef>(nullptr, [] { return CopySerialNumber().release(); });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyFormattedSerialNumber(void) {
  return qvn::Guarded<QoStringRef>(QVN_STR("NotFound"), [] {
    qvn::StringRef serial = CopySerialNumber();
    if (serial) return serial.release();
    qvn::StringRef text =
        qvn::CopyLocalizedString(qvn::FindBundleByIdentifier(), QVN_STR("NoSerialNumberFound"),
                                 QVN_STR("NotFound"), QVN_STR("Quorvane"));
    return text ? text.release() : QVN_STR("NotFound");
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyMachineConfigurationCode(void) {
  return qvn::Guarded<QoStringRef>(nullptr, [] {
    qvn::StringRef serial = CopySerialNumber();
    if (!serial) return static_cast<QoStringRef>(nullptr);
    switch (QoStringGetLength(serial.get())) {
      case 12: return CopyTail(serial.get(), 4).release();
      case 11: return CopyTail(serial.get(), 3).release();
      case 10: return CopyConfigCodeByMarketingName().release();
      default: return static_cast<QoStringRef>(nullptr);
    }
  });
}
