// SPDX-License-Identifier: MIT
// The hardware serial number, its display form and the configuration code derived from it.
#include "frame/bundle.h"
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "identity/config_code.h"
#include "quorvane.h"

using namespace qvn::frame;

namespace {

// Hands the caller its own reference, or null when the property is absent or is not a string. The
// three exports below all read the serial through here, so each call queries the registry afresh.
StringRef CopySerialNumber() {
  TypeRef value = RegistryCopyProperty("IOService:/", QVN_STR("IOPlatformSerialNumber"));
  if (!value) return nullptr;
  if (!QoIsString(value.get())) {
    QoStdoutLine("Value for \"serial-number\" property is not a QoData.");
    return nullptr;
  }
  // Releasing `value` moves its reference into the result, so the string is neither retained again
  // nor freed when `value` goes out of scope.
  return Adopt(static_cast<QoStringRef>(value.release()));
}

// The code of a 10-character serial number: looked up by the machine's marketing name.
StringRef CopyConfigCodeByMarketingName() {
  StringRef marketing_name = DeviceFactCopyAnswer(QVN_STR("marketing-name"));
  if (!marketing_name) return nullptr;
  // The extra reference gives the result the same ownership as the one from CopyTail, so the
  // export can release either to its caller.
  return Retain(qvn::identity::ConfigCodeForMarketingName(marketing_name.get()));
}

// Takes `length` characters from index 8. The caller must have checked that the serial has 8 +
// `length` characters: "ABCDEFGHJKLM" with 4 gives "JKLM".
StringRef CopyTail(QoStringRef serial, int64_t length) {
  return Adopt(QoStringCreateWithSubstring(serial, QoRange{8, length}));
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyIOPlatformSerialNumberString(void) {
  return Guarded<QoStringRef>(nullptr, [] { return CopySerialNumber().release(); });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyFormattedSerialNumber(void) {
  return Guarded<QoStringRef>(QVN_STR("NotFound"), [] {
    StringRef serial = CopySerialNumber();
    if (serial) return serial.release();
    StringRef text = CopyLocalizedString(FindBundleByIdentifier(), QVN_STR("NoSerialNumberFound"),
                                         QVN_STR("NotFound"), kStringsTable);
    // The constant stands in when even the localized text cannot be had, so callers get a string
    // on every path.
    return text ? text.release() : QVN_STR("NotFound");
  });
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyMachineConfigurationCode(void) {
  return Guarded<QoStringRef>(nullptr, [] {
    StringRef serial = CopySerialNumber();
    // The cast gives every return in the lambda one type, which deduction of its return type
    // requires.
    if (!serial) return static_cast<QoStringRef>(nullptr);
    switch (QoStringGetLength(serial.get())) {
      case 12: return CopyTail(serial.get(), 4).release();
      case 11: return CopyTail(serial.get(), 3).release();
      case 10: return CopyConfigCodeByMarketingName().release();
      default: return static_cast<QoStringRef>(nullptr);
    }
  });
}
