// SPDX-License-Identifier: MIT
// Immutable strings: creation with validation, copies, substrings, length, text and equality.
#include <functional>

#include "common/text.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"

QoStringObject::QoStringObject(std::u16string text_utf16, std::string text_utf8, bool mutable_text)
    : QoObject(kQoTypeString),
      utf16(std::move(text_utf16)),
      utf8(std::move(text_utf8)),
      is_mutable(mutable_text) {}

bool QoStringObject::Equals(const QoObject& other) const {
  const auto* string = qo::object::AsString(&other);
  return string != nullptr && string->utf16 == utf16;
}

size_t QoStringObject::Hash() const { return std::hash<std::u16string>{}(utf16); }

void QoStringObject::SetText(std::u16string text) {
  utf8 = qo::object::EncodeUTF8(text);
  utf16 = std::move(text);
}

// Whole well-formed texts concatenate to a well-formed text, so only the tail is encoded:
// appending stays linear in the length of what is appended.
// Both forms grow or neither does: room is made before either changes.
void QoStringObject::AppendText(std::u16string_view tail) {
  std::string tail_utf8 = qo::object::EncodeUTF8(tail);
  utf16.reserve(utf16.size() + tail.size());
  utf8.reserve(utf8.size() + tail_utf8.size());
  utf8 += tail_utf8;
  utf16 += tail;
}

namespace qo::object {

QoStringRef CreateStringFromUTF8(std::string_view utf8) {
  auto text = DecodeUTF8(utf8);
  if (!text) return nullptr;
  return Make<QoStringObject>(std::move(*text), std::string(utf8), false);
}

QoStringRef CreateStringFromUTF16(std::u16string text) {
  std::string utf8 = EncodeUTF8(text);
  return Make<QoStringObject>(std::move(text), std::move(utf8), false);
}

QoMutableStringRef CreateMutableStringFromUTF16(std::u16string text) {
  std::string utf8 = EncodeUTF8(text);
  return Make<QoStringObject>(std::move(text), std::move(utf8), true);
}

}  // namespace qo::object

namespace {

QoStringRef CreateFromBytes(std::string_view bytes, QoStringEncoding encoding) {
  switch (encoding) {
    case kQoStringEncodingASCII:
      if (!qo::common::IsASCII(bytes)) return nullptr;
      return qo::object::Make<QoStringObject>(std::u16string(bytes.begin(), bytes.end()),
                                              std::string(bytes), false);
    case kQoStringEncodingUTF8: return qo::object::CreateStringFromUTF8(bytes);
  }
  return nullptr;
}

// The range inside a text of `length` units, or false when it reaches outside.
bool RangeInside(QoRange range, size_t length) {
  return range.location >= 0 && range.length >= 0 &&
         static_cast<uint64_t>(range.location) <= length &&
         static_cast<uint64_t>(range.length) <= length - static_cast<uint64_t>(range.location);
}

}  // namespace

QoStringRef QoStringCreateWithCString(const char* text, QoStringEncoding encoding) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (text == nullptr) return nullptr;
    return CreateFromBytes(std::string_view(text), encoding);
  });
}

QoStringRef QoStringCreateWithBytes(const uint8_t* bytes, size_t length,
                                    QoStringEncoding encoding) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (bytes == nullptr && length != 0) return nullptr;
    if (length == 0) return CreateFromBytes(std::string_view(), encoding);
    return CreateFromBytes(std::string_view(reinterpret_cast<const char*>(bytes), length),
                           encoding);
  });
}

QoStringRef QoStringCreateCopy(QoStringRef string) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* source = qo::object::AsString(string);
    if (source == nullptr) return nullptr;
    if (source->immortal) return string;  // a constant is its own copy
    return qo::object::Make<QoStringObject>(source->utf16, source->utf8, false);
  });
}

QoStringRef QoStringCreateWithSubstring(QoStringRef string, QoRange range) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* source = qo::object::AsString(string);
    if (source == nullptr || !RangeInside(range, source->utf16.size())) return nullptr;
    return qo::object::CreateStringFromUTF16(source->utf16.substr(
        static_cast<size_t>(range.location), static_cast<size_t>(range.length)));
  });
}

int64_t QoStringGetLength(QoStringRef string) {
  const auto* source = qo::object::AsString(string);
  return source != nullptr ? static_cast<int64_t>(source->utf16.size()) : 0;
}

const char* QoStringGetUTF8(QoStringRef string) {
  const auto* source = qo::object::AsString(string);
  return source != nullptr ? source->utf8.c_str() : nullptr;
}

size_t QoStringGetUTF8Length(QoStringRef string) {
  const auto* source = qo::object::AsString(string);
  return source != nullptr ? source->utf8.size() : 0;
}

bool QoStringEqual(QoStringRef a, QoStringRef b) {
  const auto* left = qo::object::AsString(a);
  const auto* right = qo::object::AsString(b);
  return left != nullptr && right != nullptr && (left == right || left->utf16 == right->utf16);
}

bool QoStringHasPrefix(QoStringRef string, QoStringRef prefix) {
  const auto* text = qo::object::AsString(string);
  const auto* start = qo::object::AsString(prefix);
  return text != nullptr && start != nullptr &&
         std::u16string_view(text->utf16).starts_with(start->utf16);
}

bool QoStringHasSuffix(QoStringRef string, QoStringRef suffix) {
  const auto* text = qo::object::AsString(string);
  const auto* end = qo::object::AsString(suffix);
  return text != nullptr && end != nullptr &&
         std::u16string_view(text->utf16).ends_with(end->utf16);
}
