// SPDX-License-Identifier: MIT
// An identity file the firmware fills in, which cannot change while the system runs: its path
// below the root and, for the files the kernel makes from the SMBIOS table (sys/class/dmi/id),
// the table's field it comes from, so that a table taken from elsewhere (a dump) gives the
// same text.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_FIRMWARE_FILE_H
#define QO_MACHINE_HOST_LINUX_SOURCES_FIRMWARE_FILE_H

#include <cstdint>
#include <string_view>

namespace qo::machine {

// How the kernel writes a field of an SMBIOS record as text.
enum class SmbiosForm : uint8_t {
  kNone,         // not from the table (the device-tree model)
  kString,       // the string whose number the field holds
  kUUID,         // the 16 bytes of a system record's UUID
  kChassisType,  // the chassis type byte, without its lock bit, in decimal
};

struct FirmwareFile {
  std::string_view path;  // "sys/class/dmi/id/product_name"
  uint8_t record_type = 0;
  uint8_t offset = 0;
  SmbiosForm form = SmbiosForm::kNone;

  // The file's name in the DMI folder ("product_name"); empty for a file elsewhere.
  constexpr std::string_view DmiName() const {
    constexpr std::string_view kDmiFolder = "sys/class/dmi/id/";
    return path.substr(0, kDmiFolder.size()) == kDmiFolder ? path.substr(kDmiFolder.size())
                                                           : std::string_view();
  }
};

}  // namespace qo::machine

#endif
