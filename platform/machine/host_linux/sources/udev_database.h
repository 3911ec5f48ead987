// SPDX-License-Identifier: MIT
// udev's database record of the DMI device (run/udev/data/+dmi:id, readable by everyone): the
// properties udev took from the SMBIOS table, such as MEMORY_DEVICE_0_SIZE.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_UDEV_DATABASE_H
#define QO_MACHINE_HOST_LINUX_SOURCES_UDEV_DATABASE_H

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// A record's properties by name ("MEMORY_DEVICE_0_SIZE" to "8589934592").
using UdevProperties = std::map<std::string, std::string, std::less<>>;

// The properties of a record's lines "E:MEMORY_DEVICE_0_SIZE=8589934592"; other lines are left
// out, and of a name given twice the first counts.
UdevProperties ParseUdevProperties(std::string_view text);

// The DMI device's properties, read with the bounded reader; nullopt when it cannot be read.
std::optional<UdevProperties> ReadUdevDmiProperties(const HostFiles& files);

}  // namespace qo::machine

#endif
