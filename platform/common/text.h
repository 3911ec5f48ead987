// SPDX-License-Identifier: MIT
// Text helpers every part of the platform shares: trimming, words, character-set checks,
// hexadecimal and UUID text.
#ifndef QO_COMMON_TEXT_H
#define QO_COMMON_TEXT_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qo::common {

using UUIDBytes = std::array<uint8_t, 16>;

// `text` without leading and trailing blanks and line ends.
std::string_view Trim(std::string_view text);

// The text of `rest` before the first `separator` (all of it when there is none); `rest` is
// left with what follows the separator.
std::string_view TakePiece(std::string_view& rest, char separator);

// Whether `text` begins with `word`, letter case ignored, followed by its end or a non-letter:
// "HP" begins "HP Inc." but not "HPE".
bool StartsWithWord(std::string_view text, std::string_view word);

// Every byte below 0x80.
bool IsASCII(std::string_view text);
// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF); NUL is allowed.
bool IsValidUTF8(std::string_view text);

// At most `max_bytes` of `text`, cut before a character that would not fit whole (a UTF-8
// sequence is never split).
std::string_view CutAtCharacter(std::string_view text, size_t max_bytes);

enum class HexCase { kLower, kUpper };
// Two hexadecimal digits a byte, appended to `text`.
void AppendHex(std::string& text, const uint8_t* bytes, size_t count, HexCase letters);
// The value of one hexadecimal digit, or -1.
int HexDigitValue(char c);

// 36 characters: upper-case hex pairs grouped 8-4-4-4-12, joined by hyphens.
std::string UUIDText(const UUIDBytes& bytes);
// Exactly 32 hexadecimal digits, with hyphens anywhere; nullopt otherwise.
std::optional<UUIDBytes> ParseUUID(std::string_view text);

}  // namespace qo::common

#endif
