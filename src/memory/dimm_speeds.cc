// SPDX-License-Identifier: MIT
#include "memory/dimm_speeds.h"

#include <cctype>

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

bool AppendTextForm(QoMutableStringRef text, std::span<const uint8_t> bytes) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    const uint8_t byte = bytes[at];
    if (byte != 0) {
      // A byte from 0x80 to 0xFE becomes the character with that code point (U+0080 to
      // U+00FE, as in Latin-1): the bytes are not decoded as UTF-8.
      if (!AppendFormat(text, QVN_STR("%c"), static_cast<int32_t>(byte))) return false;
    } else if (at + 1 < bytes.size()) {
      QoStringAppend(text, QVN_STR(","));
    }
  }
  return true;
}

bool AppendHexForm(QoMutableStringRef text, std::span<const uint8_t> bytes) {
  QoStringAppend(text, QVN_STR("0x"));
  for (const uint8_t byte : bytes) {
    if (!AppendFormat(text, QVN_STR("%02x"), static_cast<uint32_t>(byte))) return false;
  }
  return true;
}

}  // namespace

bool DimmSpeedsAreText(std::span<const uint8_t> bytes) {
  const TextScan scan = ScanStrings(bytes);
  return !scan.stopped && scan.printable >= 1 && bytes.size() != 1 &&
         (scan.printable >> 2) >= scan.high;
}

StringRef CreateDimmSpeedsText(std::span<const uint8_t> bytes) {
  Ref<QoMutableStringRef> text = Adopt(QoStringCreateMutable());
  if (!text) return nullptr;
  const bool made = DimmSpeedsAreText(bytes) ? AppendTextForm(text.get(), bytes)
                                             : AppendHexForm(text.get(), bytes);
  if (!made) return nullptr;
  return Adopt(static_cast<QoStringRef>(text.release()));
}

StringRef CopyChosenSpeed(QoStringRef speeds_text) {
  const Ref<QoArrayRef> entries =
      Adopt(QoStringCreateArrayBySeparatingStrings(speeds_text, QVN_STR(",")));
  if (!entries) return nullptr;
  QoStringRef candidate = nullptr;
  const size_t count = QoArrayGetCount(entries.get());
  for (size_t index = 0; index < count; ++index) {
    QoStringRef entry = QoArrayGetValueAtIndex(entries.get(), index);
    if (entry == nullptr || QoStringEqual(entry, QVN_STR("0 MHz"))) continue;
    if (candidate == nullptr || QoStringGetLength(entry) > QoStringGetLength(candidate)) {
      candidate = entry;
    }
  }
  if (candidate == nullptr) return nullptr;
  return CreateStringWithFormat(QVN_STR("%@"), candidate);
}

}  // namespace qvn::memory
