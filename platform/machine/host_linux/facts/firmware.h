// SPDX-License-Identifier: MIT
// The firmware: its vendor, version and release date from DMI (sys/class/dmi/id/bios_*,
// readable without root), else from the SMBIOS table's BIOS record where the kernel made no
// such file, else from the device tree's firmware node.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_FIRMWARE_H
#define QO_MACHINE_HOST_LINUX_FACTS_FIRMWARE_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

struct FirmwareFacts {
  std::optional<std::string> vendor;
  std::optional<std::string> version;
  std::optional<std::string> date;  // "2023-05-12"
};

FirmwareFacts ReadFirmwareFacts(const HostFiles& files);

// DMI's date "MM/DD/YYYY" as "YYYY-MM-DD" (a two-digit year is of the 1900s from 80 on, else
// of the 2000s); nullopt where that form holds a month past 12 or a day past 31; any other
// text as written.
std::optional<std::string> FirmwareDate(std::string_view dmi_date);

// "firmware-vendor", "firmware-version", "firmware-date": those stated.
Properties FirmwareProperties(const FirmwareFacts& facts);

}  // namespace qo::machine

#endif
