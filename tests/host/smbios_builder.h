// SPDX-License-Identifier: MIT
// Building SMBIOS tables from bytes, and the DMI files of a fake root, for host-machine tests.
#ifndef QVN_TESTS_HOST_SMBIOS_BUILDER_H
#define QVN_TESTS_HOST_SMBIOS_BUILDER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/host_fixture.h"
#include "support/smbios_table.h"

namespace host_test {

using qvn_test::SmbiosTable;

// Fills SMBIOS memory structures and DMI files for fake roots, and spells expected bytes the way
// property answers are compared. AddMemory adds one array and links each module to it by handle.
// For answers, Texts joins strings with closing zeros and Data turns the bytes into "data:" and
// hex.
struct Module {
  uint16_t size_mb;
  uint8_t type;  // 0x1A DDR4
  uint16_t speed;
  const char* locator;
  const char* bank;
};

inline void AddMemory(SmbiosTable& table, uint8_t use, const std::vector<Module>& modules) {
  std::vector<uint8_t>& array = table.Add(16, 0x0F);
  array[0x05] = use;
  // Copied out before the loop, so the array reference is not needed once further table.Add calls
  // have been made.
  uint16_t array_handle = SmbiosTable::Handle(array);
  for (const Module& module : modules) {
    std::vector<uint8_t>& device = table.Add(17, 0x28, {module.locator, module.bank});
    SmbiosTable::Word(device, 0x04, array_handle);
    SmbiosTable::Word(device, 0x0C, module.size_mb);
    device[0x10] = 1;
    device[0x11] = 2;
    // A size of 0 makes an empty slot: type 0x02 and speed 0 are written whatever the Module says,
    // while its locator and bank stay.
    device[0x12] = module.size_mb != 0 ? module.type : 0x02;
    SmbiosTable::Word(device, 0x15, module.size_mb != 0 ? module.speed : 0);
  }
}

inline void WriteDmi(const FakeRoot& root,
                     const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, text] : files) root.Write("sys/class/dmi/id/" + name, text + "\n");
}

inline std::string Hex(const std::string& bytes) {
  std::string text;
  // Unsigned, because a negative char such as 0xC3 would widen and print as FFFFFFC3, cut to "FF"
  // by the buffer.
  for (unsigned char c : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", c);
    text += pair;
  }
  return text;
}
inline std::string Data(const std::string& bytes) { return "data:" + Hex(bytes); }
// Empty strings keep their place: {"A", ""} gives the bytes 41 00 00.
inline std::string Texts(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += text + std::string(1, '\0');
  return bytes;
}

}  // namespace host_test

#endif
