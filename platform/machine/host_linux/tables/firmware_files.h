// SPDX-License-Identifier: MIT
// The firmware identity files the host's facts read, with the SMBIOS field the kernel makes
// each DMI file from (system record 1, board record 2, chassis record 3). A fact's row names
// the files its reader reads; those of all rows are read together, once.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_FIRMWARE_FILES_H
#define QO_MACHINE_HOST_LINUX_TABLES_FIRMWARE_FILES_H

#include "machine/host_linux/sources/firmware_file.h"

namespace qo::machine::firmware {

inline constexpr FirmwareFile kSysVendor{"sys/class/dmi/id/sys_vendor", 1, 0x04,
                                         SmbiosForm::kString};
inline constexpr FirmwareFile kProductName{"sys/class/dmi/id/product_name", 1, 0x05,
                                           SmbiosForm::kString};
inline constexpr FirmwareFile kProductVersion{"sys/class/dmi/id/product_version", 1, 0x06,
                                              SmbiosForm::kString};
inline constexpr FirmwareFile kProductSerial{"sys/class/dmi/id/product_serial", 1, 0x07,
                                             SmbiosForm::kString};
inline constexpr FirmwareFile kProductUUID{"sys/class/dmi/id/product_uuid", 1, 0x08,
                                           SmbiosForm::kUUID};
inline constexpr FirmwareFile kProductFamily{"sys/class/dmi/id/product_family", 1, 0x1A,
                                             SmbiosForm::kString};
inline constexpr FirmwareFile kBoardVendor{"sys/class/dmi/id/board_vendor", 2, 0x04,
                                           SmbiosForm::kString};
inline constexpr FirmwareFile kBoardName{"sys/class/dmi/id/board_name", 2, 0x05,
                                         SmbiosForm::kString};
inline constexpr FirmwareFile kChassisType{"sys/class/dmi/id/chassis_type", 3, 0x05,
                                           SmbiosForm::kChassisType};
inline constexpr FirmwareFile kBiosVendor{"sys/class/dmi/id/bios_vendor", 0, 0x04,
                                          SmbiosForm::kString};
inline constexpr FirmwareFile kBiosVersion{"sys/class/dmi/id/bios_version", 0, 0x05,
                                           SmbiosForm::kString};
inline constexpr FirmwareFile kBiosDate{"sys/class/dmi/id/bios_date", 0, 0x08, SmbiosForm::kString};
inline constexpr FirmwareFile kDeviceTreeModel{"proc/device-tree/model"};
inline constexpr FirmwareFile kDeviceTreeBaseModel{"sys/firmware/devicetree/base/model"};

}  // namespace qo::machine::firmware

#endif
