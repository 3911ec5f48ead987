// SPDX-License-Identifier: MIT
// The string object: UTF-16 text (lengths and ranges count its units) with a UTF-8 copy kept
// in step for QoStringGetUTF8. Internal helpers the rest of the platform uses to make strings.
#ifndef QO_OBJECT_STRING_OBJECT_H
#define QO_OBJECT_STRING_OBJECT_H

#include <optional>
#include <string>
#include <string_view>

#include "object/object.h"
#include "qo/string.h"

struct QoStringObject final : QoObject {
  QoStringObject(std::u16string text_utf16, std::string text_utf8, bool is_mutable);

  std::string Describe() const override { return utf8; }
  bool Equals(const QoObject& other) const override;
  size_t Hash() const override;

  // Replaces the text (mutable strings only) and refreshes the UTF-8 copy.
  void SetText(std::u16string text);
  void AppendText(std::u16string_view tail);

  std::u16string utf16;
  std::string utf8;
  const bool is_mutable;
};

namespace qo::object {

// "<Kind>", the prefix of the descriptions of objects without a text of their own. No
// description shows an address: descriptions reach standard error and logs.
std::string DescribeKind(const char* kind_name);

// UTF-8 (well-formed, no surrogates or overlongs; NUL allowed) to UTF-16; nullopt when invalid.
std::optional<std::u16string> DecodeUTF8(std::string_view bytes);
// UTF-8 with every ill-formed sequence replaced by U+FFFD; throws std::length_error for text
// beyond ICU's int32_t lengths.
std::u16string DecodeUTF8Lenient(std::string_view bytes);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD. Throws std::length_error for a text too
// long to convert (over INT32_MAX / 3 units), so no string is made with mismatched forms.
std::string EncodeUTF8(std::u16string_view text);

// The UTF-8 text of a string; empty for anything else.
inline std::string_view TextOf(QoStringRef string) {
  const QoStringObject* text = As<QoStringObject>(string, kQoTypeString);
  return text != nullptr ? std::string_view(text->utf8) : std::string_view();
}

// Owned strings from text; NULL when `utf8` is not well-formed.
QoStringRef CreateStringFromUTF8(std::string_view utf8);
QoStringRef CreateStringFromUTF16(std::u16string text);
QoMutableStringRef CreateMutableStringFromUTF16(std::u16string text);

// The string object behind a reference; nullptr when it is not a string.
inline const QoStringObject* AsString(QoTypeRef ref) {
  return As<QoStringObject>(ref, kQoTypeString);
}
// The mutable string behind a reference; nullptr for immutable strings and other kinds.
inline QoStringObject* AsMutableString(QoTypeRef ref) {
  auto* string = AsMutable<QoStringObject>(ref, kQoTypeString);
  return (string != nullptr && string->is_mutable) ? string : nullptr;
}

}  // namespace qo::object

#endif
