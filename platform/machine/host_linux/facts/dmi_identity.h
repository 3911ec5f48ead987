// SPDX-License-Identifier: MIT
// Who the computer is, as the DMI identity files (sys/class/dmi/id) and the device-tree model
// say it.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_DMI_IDENTITY_H
#define QO_MACHINE_HOST_LINUX_FACTS_DMI_IDENTITY_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// What keeps an identity file's text from naming anything: nothing, an empty field or one of
// the placeholders firmware leaves in unset fields ("To Be Filled By O.E.M."), or bytes that
// are not text (not UTF-8, a zero byte inside).
enum class TextProblem { kNone, kPlaceholder, kNotText };
TextProblem FirmwareTextProblem(std::string_view text);
// A firmware text as the identity files' readers take it: trimmed, nullopt for what
// FirmwareTextProblem refuses.
std::optional<std::string> UsableFirmwareText(std::optional<std::string> text);
// Whether a UUID file's text is a UUID the firmware set (not all zeros, not all ones).
bool IsUsableUUIDText(std::string_view text);

// A DMI identity file ("product_name"), trimmed; nullopt when unreadable (some need root),
// empty, not UTF-8, or one of the placeholders firmware leaves in unset fields.
std::optional<std::string> ReadDmiText(const HostFiles& files, std::string_view file);
// The device-tree model ("Raspberry Pi 4 Model B Rev 1.4").
std::optional<std::string> ReadDeviceTreeModel(const HostFiles& files);
// DMI product name, else the device-tree model.
std::optional<std::string> ReadProductName(const HostFiles& files);
// The product name and version ("ThinkCentre M920q 10RS"), for the marketing name.
std::optional<std::string> ReadMarketingName(const HostFiles& files);
// The SMBIOS name of the DMI chassis type ("Rack Mount" for a rack-mount chassis).
std::optional<std::string> ReadChassisName(const HostFiles& files);
// DMI product UUID (root only), else etc/machine-id.
std::optional<UUIDBytes> ReadHostUUID(const HostFiles& files);

}  // namespace qo::machine

#endif
