// SPDX-License-Identifier: MIT
// UTF-8 and UTF-16 conversions through ICU.
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

#include "common/text.h"
#include "object/string_object.h"

namespace qo::object {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;

// Converts with ICU; `substitute` < 0 rejects ill-formed input instead of replacing it.
std::optional<std::u16string> FromUTF8(std::string_view bytes, UChar32 substitute) {
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  // ASCII is its own UTF-16, unit for unit: most texts are, and need no conversion.
  if (common::IsASCII(bytes)) return std::u16string(bytes.begin(), bytes.end());
  std::u16string text(bytes.size(), u'\0');  // never more units than bytes
  int32_t produced = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                       &produced, bytes.data(), static_cast<int32_t>(bytes.size()), substitute,
                       nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  text.resize(static_cast<size_t>(produced));
  return text;
}
}  // namespace

std::optional<std::u16string> DecodeUTF8(std::string_view bytes) {
  return FromUTF8(bytes, U_SENTINEL);
}

std::u16string DecodeUTF8Lenient(std::string_view bytes) {
  auto text = FromUTF8(bytes, kReplacement);
  if (!text) throw std::length_error("text too long to convert");
  return std::move(*text);
}

std::string EncodeUTF8(std::u16string_view text) {
  if (text.empty()) return std::string();
  // ASCII units are their own bytes: most texts are ASCII, and need neither ICU nor a buffer
  // three times their length.
  constexpr size_t kShortText = 128;  // a label or a description: copied through the stack
  if (text.size() <= kShortText) {
    char bytes[kShortText];
    char16_t seen = 0;
    for (size_t index = 0; index < text.size(); ++index) {
      seen |= text[index];
      bytes[index] = static_cast<char>(text[index]);
    }
    if (seen < 0x80) return std::string(bytes, text.size());
  } else if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) {
    std::string bytes(text.size(), '\0');
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](char16_t unit) { return static_cast<char>(unit); });
    return bytes;
  }
  // ICU counts in int32_t. A text it cannot convert makes no string rather than one whose
  // UTF-8 form is empty while its UTF-16 form is not; callers sit behind the C entry's guard.
  if (text.size() > static_cast<size_t>(INT32_MAX) / 3) {
    throw std::length_error("text too long to convert");
  }
  std::string bytes(text.size() * 3, '\0');  // at most three bytes a unit
  int32_t produced = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &produced,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                     kReplacement, nullptr, &status);
  if (U_FAILURE(status)) throw std::length_error("text could not be converted");
  bytes.resize(static_cast<size_t>(produced));
  return bytes;
}

}  // namespace qo::object
