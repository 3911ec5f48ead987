// SPDX-License-Identifier: MIT
#include "memory/dimm_speeds.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "frame/list_properties.h"
#include "qo/ascii.hpp"

namespace qvn::memory {

namespace {

bool IsHigh(uint8_t byte) { return byte >= 0x80 && byte <= 0xFE; }

// The blank and the ASCII graphic characters: printable in every locale (each one's character
// set holds the portable characters, which print), so only the other bytes need asking.
bool IsPortablePrintable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// Eight bytes at once: when each is zero or portable printable, how many are printable
// (nullopt: some byte needs asking one by one). Below 0x80 no byte's sum below carries into
// the next byte, so each byte's top bit tells its own range.
std::optional<size_t> PortableCount(uint64_t word) {
  constexpr uint64_t kTops = 0x8080808080808080;
  constexpr uint64_t kOnes = 0x0101010101010101;
  if ((word & kTops) != 0) return std::nullopt;
  const uint64_t from_blank = (word + 0x60 * kOnes) & kTops;  // 0x20 and up
  const uint64_t is_delete = (word + 0x01 * kOnes) & kTops;   // 0x7F
  const uint64_t nonzero = (word + 0x7F * kOnes) & kTops;     // 0x01 and up
  if (is_delete != 0 || (from_blank | (nonzero ^ kTops)) != kTops) return std::nullopt;
  // The top bits moved to each byte's lowest and summed into the highest byte (at most 8).
  return static_cast<size_t>(((nonzero >> 7) * kOnes) >> 56);
}

bool IsZeroSpeed(std::span<const uint8_t> entry) {
  constexpr std::string_view kZeroSpeed = "0 MHz";
  return entry.size() == kZeroSpeed.size() &&
         std::memcmp(entry.data(), kZeroSpeed.data(), kZeroSpeed.size()) == 0;
}

// The longest entry of the text form that is not "0 MHz", the first of equal length winning;
// the entries are split at every zero byte but a last one, and at every ",". Empty data is
// one empty entry.
std::optional<std::span<const uint8_t>> LongestSpeedEntry(std::span<const uint8_t> bytes) {
  if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  std::optional<std::span<const uint8_t>> longest;
  auto consider = [&](const uint8_t* start, const uint8_t* end) {
    const std::span<const uint8_t> entry(start, static_cast<size_t>(end - start));
    if (IsZeroSpeed(entry)) return;
    if (!longest || entry.size() > longest->size()) longest = entry;
  };
  const uint8_t* start = bytes.data();
  const uint8_t* const end = start + bytes.size();
  for (const uint8_t* at = start; at != end; ++at) {
    if (*at == 0 || *at == ',') {
      consider(start, at);
      start = at + 1;
    }
  }
  consider(start, end);
  return longest;
}

// Each byte as the character of its code point, in UTF-8.
void AppendLatin1(std::span<const uint8_t> bytes, std::string& utf8) {
  if (qo::IsASCII(bytes)) {
    utf8.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return;
  }
  for (const uint8_t byte : bytes) {
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
}

void AppendHexForm(std::span<const uint8_t> bytes, std::string& utf8) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  utf8 += "0x";
  for (const uint8_t byte : bytes) {
    utf8 += kHexDigits[byte >> 4];
    utf8 += kHexDigits[byte & 0x0F];
  }
}

}  // namespace

// Zero bytes only separate the strings (a run of them where a string would begin is passed
// over), so the scan is of every nonzero byte in order: each is printable, high (counted) or
// neither, which stops it, the first nonzero byte after a run of zeros included.
bool DimmSpeedsAreText(std::span<const uint8_t> bytes) {
  size_t printable = 0;
  size_t high = 0;
  // Whether the byte counts on (false: the scan stops at it).
  auto count = [&](uint8_t byte) {
    if (IsPortablePrintable(byte)) {
      ++printable;
    } else if (byte == 0) {
      return true;
    } else if (std::isprint(byte) != 0) {
      ++printable;
    } else if (IsHigh(byte)) {
      ++high;
    } else {
      return false;
    }
    return true;
  };
  const uint8_t* at = bytes.data();
  const uint8_t* const end = at + bytes.size();
  for (; end - at >= 8; at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if (const std::optional<size_t> portable = PortableCount(word)) {
      printable += *portable;
      continue;
    }
    for (size_t index = 0; index < 8; ++index) {
      if (!count(at[index])) return false;
    }
  }
  for (; at != end; ++at) {
    if (!count(*at)) return false;
  }
  return printable >= 1 && bytes.size() != 1 && (printable >> 2) >= high;
}

bool AppendChosenSpeed(std::span<const uint8_t> bytes, std::string& utf8) {
  if (!DimmSpeedsAreText(bytes)) {
    AppendHexForm(bytes, utf8);
    return true;
  }
  const std::optional<std::span<const uint8_t>> chosen = LongestSpeedEntry(bytes);
  if (!chosen) return false;
  AppendLatin1(*chosen, utf8);
  return true;
}

}  // namespace qvn::memory
