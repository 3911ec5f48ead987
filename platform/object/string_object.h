// SPDX-License-Identifier: MIT
// The string object: UTF-16 text (lengths and ranges count its units) and its UTF-8 form for
// QoStringGetUTF8, which a string made from UTF-8 keeps from the start and any other string
// makes on first request. Internal helpers the rest of the platform uses to make strings.
#ifndef QO_OBJECT_STRING_OBJECT_H
#define QO_OBJECT_STRING_OBJECT_H

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "object/object.h"
#include "qo/string.h"

struct QoStringObject final : QoObject {
  // `text_utf8`, when given, is the UTF-8 form of `text_utf16`.
  QoStringObject(std::u16string text_utf16, std::optional<std::string> text_utf8, bool is_mutable);
  ~QoStringObject() override;

  std::string Describe() const override { return std::string(UTF8()); }
  bool Equals(const QoObject& other) const override;
  size_t Hash() const override;

  // The UTF-8 form, always the UTF-16 text's own. Made once when first asked for: threads
  // that ask at once each make it, the first to publish it wins and the others free theirs.
  // Valid as long as the string (for a mutable string, until it next changes), and followed by
  // a zero byte. Throws when the text is too long to encode; the C entries turn that into
  // their failure result.
  std::string_view UTF8() const;
  // The UTF-8 form when the string has one already, else nullopt.
  std::optional<std::string_view> KnownUTF8() const;

  // For a lent string: the counted copy a caller is handed in its place (object::Owned). The
  // copy is immutable and holds its own text, so it stays valid and unchanged when the owner
  // frees this string. The calling thread keeps the last copy it handed out and hands it out
  // again, retained, for the same lent string: a thread asking again and again for the same
  // value makes no new copy, and writes no count another thread's hand-outs write.
  QoStringRef CallerCopy() const;
  // Marks a string lent by its owner with an id no other lent string ever has (the thread's
  // last copy is found by it: an address may come back for another value).
  void MarkLent();

  // Replaces or extends the text (mutable strings only); the UTF-8 form is made again later.
  void SetText(std::u16string text);
  void AppendText(std::u16string_view tail);

  std::u16string utf16;
  const bool is_mutable;

 private:
  void ForgetUTF8();

  // A UTF-8 form made on request, in one block: its length, then its bytes and a zero byte.
  struct MadeUTF8 {
    size_t length;
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    std::string_view Text() { return {Bytes(), length}; }
  };
  static MadeUTF8* MakeUTF8(std::u16string_view text);
  static void FreeUTF8(MadeUTF8* made);

  std::optional<std::string> given_utf8_;              // the form it was made from, kept in place
  mutable std::atomic<MadeUTF8*> made_utf8_{nullptr};  // owned; made from utf16 on request
  uint64_t lent_id_ = 0;  // set while the owner makes its values, before anyone reads them
  // An immutable string's hash once asked for (0: not yet); every thread computes the same.
  mutable std::atomic<size_t> known_hash_{0};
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
  return text != nullptr ? std::string_view(text->UTF8()) : std::string_view();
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
