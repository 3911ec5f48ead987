// SPDX-License-Identifier: MIT
#include "common/text.h"

#include <strings.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "qo/ascii.hpp"

namespace qo::common {

// Cuts, checks and converts text without any shared state. The cutting helpers return views into
// the caller's bytes, so those must outlive the result; hex and UUID text is written into strings
// instead. UUIDText and ParseUUID are inverses, built on AppendHex and HexDigitValue.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Without a separator the whole rest is the piece. "a,,b" yields "a", "" and "b", but "a," leaves
// the same empty rest as "a".
std::string_view TakePiece(std::string_view& rest, char separator) {
  size_t end = rest.find(separator);
  std::string_view piece = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return piece;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size() || ::strncasecmp(text.data(), word.data(), word.size()) != 0) {
    return false;
  }
  // Any non-letter ends the word: "en-US" starts with "en", "english" does not.
  return text.size() == word.size() || !std::isalpha(static_cast<unsigned char>(text[word.size()]));
}

// For "aé" (3 bytes) and a limit of 2, byte 2 is a continuation byte, so the cut moves back to 1
// and gives "a".
std::string_view CutAtCharacter(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  size_t end = max_bytes;
  // Back over the continuation bytes (10xxxxxx) of the character the cut would split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

bool IsASCII(std::string_view text) { return qo::IsASCII(text); }

bool IsValidUTF8(std::string_view text) {
  // U8_NEXT works with int32_t offsets, so longer text is refused even when well formed.
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < length;) {
    at += static_cast<int32_t>(qo::ASCIIPrefix(text.substr(static_cast<size_t>(at))));
    if (at == length) break;
    UChar32 c;
    // Moves `at` past the character and makes `c` negative for an ill-formed or truncated
    // sequence.
    U8_NEXT(bytes, at, length, c);
    if (c < 0) return false;
  }
  return true;
}

void AppendHex(std::string& text, const uint8_t* bytes, size_t count, HexCase letters) {
  const char* digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (size_t index = 0; index < count; ++index) {
    text += digits[bytes[index] >> 4];
    text += digits[bytes[index] & 0x0F];
  }
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UUIDText(const UUIDBytes& bytes) {
  std::string text;
  text.reserve(36);
  for (size_t index = 0; index < bytes.size(); ++index) {
    if (index == 4 || index == 6 || index == 8 || index == 10) text += '-';
    AppendHex(text, &bytes[index], 1, HexCase::kUpper);
  }
  return text;
}

// Dashes are skipped wherever they stand; only the count of 32 digits matters.
std::optional<UUIDBytes> ParseUUID(std::string_view text) {
  UUIDBytes bytes{};
  size_t digits = 0;
  for (char c : text) {
    if (c == '-') continue;
    int digit = HexDigitValue(c);
    // Refusing a 33rd digit here keeps the write below inside the array.
    if (digit < 0 || digits >= 32) return std::nullopt;
    // High digit first: "4F" makes 4, then 4 * 16 + 15 = 79.
    bytes[digits / 2] = static_cast<uint8_t>(bytes[digits / 2] * 16 + digit);
    ++digits;
  }
  if (digits != 32) return std::nullopt;
  return bytes;
}

}  // namespace qo::common
