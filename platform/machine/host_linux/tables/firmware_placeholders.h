// SPDX-License-Identifier: MIT
// The texts firmware leaves in identity fields nobody filled in.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_FIRMWARE_PLACEHOLDERS_H
#define QO_MACHINE_HOST_LINUX_TABLES_FIRMWARE_PLACEHOLDERS_H

#include <string_view>

namespace qo::machine::tables {

// Whole texts, compared without regard to case. The board makers' templates leave the first
// group; the second is what generic firmware writes for "no value"; the last are the dummy
// numbers and versions of firmware kits.
inline constexpr std::string_view kPlaceholders[] = {
    // Template texts of the firmware kits and board makers.
    "To Be Filled By O.E.M.",
    "To Be Filled By O.E.M",
    "To Be Filled",
    "TBD by OEM",
    "Default string",
    "Default",
    "OEM",
    "O.E.M.",
    "OEM Default",
    "All Series",
    "System Product Name",
    "System Product Version",
    "System Name",
    "System Version",
    "System manufacturer",
    "System Serial Number",
    "System SKU",
    "System SKU Number",
    "Base Board Product Name",
    "Base Board Version",
    "Base Board Manufacturer",
    "Base Board Serial Number",
    "Board Product Name",
    "Board Version",
    "Board Manufacturer",
    "Chassis Manufacturer",
    "Chassis Version",
    "Chassis Serial Number",
    "Product Name",
    "Product Version",
    "Manufacturer",
    "Type1ProductConfigId",
    "Type1Family",
    "Type2BoardVersion",
    // "No value" in words.
    "Not Specified",
    "Not Applicable",
    "Not Available",
    "Not Defined",
    "Undefined",
    "N/A",
    "NA",
    "None",
    "Unknown",
    "INVALID",
    "No Enclosure",
    "Empty",
    "Null",
    // Dummy numbers and versions.
    "0123456789",
    "1234567890",
    "123456789",
    "0",
    "00",
    "000",
    "x.x",
    "x.xx",
    "xx",
    "xxx",
};

}  // namespace qo::machine::tables

#endif
