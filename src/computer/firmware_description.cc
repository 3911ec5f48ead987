// SPDX-License-Identifier: MIT
// The firmware line: its vendor and version, and its release date in brackets ("Halvern
// 1.24.0 (2023-05-12)"); what is stated of them. NULL when the machine states none.
#include "computer/computer_entries.h"
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;
using namespace qvn::computer;

extern "C" QVN_EXPORT QoStringRef QVN_CopyFirmwareDescription(void) {
  return Guarded<QoStringRef>(nullptr, []() -> QoStringRef {
    const Ref<QoDictionaryRef> properties = RegistryCopyProperties(kFirmwareEntryPath);
    StringRef vendor = CopyStringProperty(properties.get(), QVN_STR("firmware-vendor"));
    StringRef version = CopyStringProperty(properties.get(), QVN_STR("firmware-version"));
    StringRef date = CopyStringProperty(properties.get(), QVN_STR("firmware-date"));
    StringRef line;
    if (vendor && version) {
      line = CreateStringWithFormat(QVN_STR("%1$@ %2$@"), vendor, version);
    } else {
      line = vendor ? std::move(vendor) : std::move(version);
    }
    if (!date) return line.release();
    if (!line) return date.release();
    StringRef format = CopyText(QVN_STR("FirmwareWithDate"), QVN_STR("%1$@ (%2$@)"));
    StringRef dated = CreateStringWithFormat(format.get(), line, date);
    return dated ? dated.release() : line.release();
  });
}
