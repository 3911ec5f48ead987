// SPDX-License-Identifier: MIT
#include "memory/dimm_speeds.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "frame/text.h"

namespace qvn::memory {

using namespace frame;

namespace {

bool IsPrintable(uint8_t byte) { return std::isprint(static_cast<unsigned char>(byte)) != 0; }
bool IsHigh(uint8_t byte) { return byte >= 0x80 && byte <= 0xFE; }

// Counts over the strings of the data; `stopped` when a byte that belongs in no text (a
// control byte, 0x7F or 0xFF, unless the locale calls it printable) was met.
struct TextScan {
  size_t printable = 0;
  size_t high = 0;
  bool stopped = false;
};

// Scans one string from `at`, up to and including the zero byte that ends it. Returns the
// position after it.
size_t ScanString(std::span<const uint8_t> bytes, size_t at, TextScan& scan) {
  while (at < bytes.size()) {
    const uint8_t byte = bytes[at++];
    if (byte == 0) break;
    if (IsPrintable(byte)) {
      ++scan.printable;
    } else if (IsHigh(byte)) {
      ++scan.high;
    } else {
      scan.stopped = true;
      break;
    }
  }
  return at;
}

TextScan ScanStrings(std::span<const uint8_t> bytes) {
  TextScan scan;
  size_t at = 0;
  while (at < bytes.size() && !scan.stopped) {
    // A run of zero bytes where a string would begin is passed over. The first nonzero byte
    // after it starts a string and is examined and counted like every other byte of that
    // string, so a control byte there stops the scan just as it would anywhere else.
    while (at < bytes.size() && bytes[at] == 0) ++at;
    at = ScanString(bytes, at, scan);
  }
  return scan;
}

// The entries of the text form, as byte ranges of `bytes`.
template <class Visit>
void ForEachTextEntry(std::span<const uint8_t> bytes, Visit visit) {
  if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  size_t start = 0;
  for (size_t at = 0; at <= bytes.size(); ++at) {
    if (at == bytes.size() || bytes[at] == 0 || bytes[at] == ',') {
      visit(bytes.subspan(start, at - start));
      start = at + 1;
    }
  }
}

bool IsZeroSpeed(std::span<const uint8_t> entry) {
  constexpr std::string_view kZeroSpeed = "0 MHz";
  return std::equal(entry.begin(), entry.end(), kZeroSpeed.begin(), kZeroSpeed.end());
}

// Each byte as the character of its code point, in UTF-8.
StringRef CreateLatin1String(std::span<const uint8_t> bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return Adopt(QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(),
                                       kQoStringEncodingUTF8));
}

StringRef CreateHexForm(std::span<const uint8_t> bytes) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex = "0x";
  hex.reserve(2 + bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0F];
  }
  return Adopt(QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(hex.data()), hex.size(),
                                       kQoStringEncodingASCII));
}

}  // namespace

bool DimmSpeedsAreText(std::span<const uint8_t> bytes) {
  const TextScan scan = ScanStrings(bytes);
  return !scan.stopped && scan.printable >= 1 && bytes.size() != 1 &&
         (scan.printable >> 2) >= scan.high;
}

StringRef CopyChosenSpeed(std::span<const uint8_t> bytes) {
  if (!DimmSpeedsAreText(bytes)) return CreateHexForm(bytes);
  std::optional<std::span<const uint8_t>> candidate;
  ForEachTextEntry(bytes, [&](std::span<const uint8_t> entry) {
    if (IsZeroSpeed(entry)) return;
    if (!candidate || entry.size() > candidate->size()) candidate = entry;
  });
  if (!candidate) return nullptr;
  return CreateLatin1String(*candidate);
}

}  // namespace qvn::memory
