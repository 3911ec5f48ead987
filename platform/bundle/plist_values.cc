// SPDX-License-Identifier: MIT
#include "bundle/plist_values.h"

#include <charconv>
#include <limits>

#include "common/text.h"

namespace qo::bundle {
namespace {

// Converts the text of integer, real and data elements, giving nullopt unless the whole text is
// valid. Numbers are trimmed and relieved of what std::from_chars does not take before it reads
// the rest; Base64 goes through a small bit buffer, one character at a time.
constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  size_t found = kBase64Alphabet.find(c);
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

}  // namespace

std::optional<int64_t> ParseInteger(std::string_view text) {
  text = common::Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A lone "0x" is too short to match, stays decimal and fails below because the x is left over.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Refuses a bare sign and a second one, as in "+-5" or "0x-5".
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  uint64_t magnitude = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative) {
    // The negative side reaches one further: magnitude 9223372036854775808 is accepted here, and
    // the unsigned subtraction wraps to the bit pattern of the lowest int64.
    if (magnitude > kMax + 1) return std::nullopt;
    return static_cast<int64_t>(0 - magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

std::optional<double> ParseReal(std::string_view text) {
  text = common::Trim(text);
  // std::from_chars reads a leading minus but no plus.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return std::nullopt;
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over, or a value out of the range of double, is an error.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string bytes;
  uint32_t bits = 0;
  int bit_count = 0;
  size_t symbols = 0;
  size_t padding = 0;
  for (char c : text) {
    if (kBlanks.find(c) != std::string_view::npos) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int value = Base64Value(c);
    if (value < 0 || padding > 0) return std::nullopt;  // stray character, or data after '='
    ++symbols;
    // Old bits shifted out at the top have already been written; at most 12 bits are waiting at a
    // time.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bit_count += 6;
    // For "TWFu", W brings 12 bits and yields M with 4 left, F makes 10 and yields a with 2 left,
    // u makes 8 and yields n.
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
    }
  }
  size_t tail = symbols % 4;
  // A single leftover symbol has 6 bits, too few for a byte.
  if (tail == 1) return std::nullopt;
  // Padding, if present, must complete the group of four: "TQ==" and "TWE=" pass, "TWFu=" does
  // not.
  if (padding > 0 && (padding > 2 || (tail + padding) % 4 != 0)) return std::nullopt;
  return bytes;
}

}  // namespace qo::bundle
