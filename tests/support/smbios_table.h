// SPDX-License-Identifier: MIT
// SMBIOS tables built structure by structure, for the host tests and the fuzz seeds.
#ifndef QVN_TESTS_SUPPORT_SMBIOS_TABLE_H
#define QVN_TESTS_SUPPORT_SMBIOS_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvn_test {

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
  // The handle of the next structure; those after it count on from there.
  void NextHandle(uint16_t handle) { next_handle_ = handle; }
  static void Word(std::vector<uint8_t>& formatted, size_t offset, uint16_t value) {
    formatted[offset] = static_cast<uint8_t>(value);
    formatted[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  static void DWord(std::vector<uint8_t>& formatted, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) formatted[offset + i] = static_cast<uint8_t>(value >> (8 * i));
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

}  // namespace qvn_test

#endif
