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

namespace host_test {

// A hand-built SMBIOS table.
class SmbiosTable {
 public:
  // A structure of `length` formatted bytes (header included) and its strings.
  std::vector<uint8_t>& Add(uint8_t type, uint8_t length, std::vector<std::string> strings = {}) {
    pending_.push_back({std::vector<uint8_t>(length, 0), std::move(strings)});
    std::vector<uint8_t>& formatted = pending_.back().formatted;
    formatted[0] = type;
    formatted[1] = length;
    formatted[2] = static_cast<uint8_t>(next_handle_);
    formatted[3] = static_cast<uint8_t>(next_handle_ >> 8);
    ++next_handle_;
    return formatted;
  }
  static void Word(std::vector<uint8_t>& formatted, size_t offset, uint16_t value) {
    formatted[offset] = static_cast<uint8_t>(value);
    formatted[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  static uint16_t Handle(const std::vector<uint8_t>& formatted) {
    return static_cast<uint16_t>(formatted[2] | formatted[3] << 8);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    for (const Pending& structure : pending_) {
      bytes.insert(bytes.end(), structure.formatted.begin(), structure.formatted.end());
      for (const std::string& text : structure.strings) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
      }
      if (structure.strings.empty()) bytes.push_back(0);
      bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {127, 4, 0xFF, 0xFE, 0, 0});
    return bytes;
  }

 private:
  struct Pending {
    std::vector<uint8_t> formatted;
    std::vector<std::string> strings;
  };
  std::vector<Pending> pending_;
  uint16_t next_handle_ = 0x100;
};

// A memory array of `use` (3: system memory) and its devices: size in MB (0: empty slot).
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
  uint16_t array_handle = SmbiosTable::Handle(array);
  for (const Module& module : modules) {
    std::vector<uint8_t>& device = table.Add(17, 0x28, {module.locator, module.bank});
    SmbiosTable::Word(device, 0x04, array_handle);
    SmbiosTable::Word(device, 0x0C, module.size_mb);
    device[0x10] = 1;
    device[0x11] = 2;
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
  for (unsigned char c : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", c);
    text += pair;
  }
  return text;
}
inline std::string Data(const std::string& bytes) { return "data:" + Hex(bytes); }
inline std::string Texts(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) bytes += text + std::string(1, '\0');
  return bytes;
}

}  // namespace host_test

#endif
