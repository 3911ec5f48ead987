// SPDX-License-Identifier: MIT
// Whether bytes are ASCII, looked at eight at a time: nearly every text the library reads or
// writes (file contents, names, string tables, the texts it makes) is ASCII throughout, and
// ASCII is UTF-8 as it stands.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_ASCII_HPP
#define QO_ASCII_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace qo {

// How many ASCII bytes `text` begins with.
inline size_t ASCIIPrefix(std::string_view text) {
  constexpr uint64_t kTops = 0x8080808080808080;  // the top bit of each of eight bytes
  size_t at = 0;
  for (; text.size() - at >= sizeof(uint64_t); at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kTops) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

inline bool IsASCII(std::string_view text) { return ASCIIPrefix(text) == text.size(); }

inline bool IsASCII(std::span<const uint8_t> bytes) {
  return IsASCII(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace qo

#endif
