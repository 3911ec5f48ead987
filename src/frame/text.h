// SPDX-License-Identifier: MIT
// Constant strings and type-checked formatting for the library's own code.
#ifndef QVN_FRAME_TEXT_H
#define QVN_FRAME_TEXT_H

#include <array>
#include <cstdint>
#include <span>

#include "frame/ref.h"
#include "qo/made_once.hpp"

// The constant string object for a literal, made once per use site; retain and release do
// nothing to it.
#define QVN_STR(literal)                                                      \
  ([]() -> QoStringRef {                                                      \
    static qo::MadeOnce<QoStringRef> constant_string;                         \
    return constant_string.Get([] { return QoStringMakeConstant(literal); }); \
  }())

namespace qvn::frame {

// A new string of the bytes before the first zero byte (all of them when there is none);
// empty when they are not valid in `encoding`.
StringRef CreateStringBeforeZero(std::span<const uint8_t> bytes, QoStringEncoding encoding);

// One tagged argument, so the expander can check each conversion against what was passed.
inline QoFormatArg FormatArg(int32_t value) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgInt;
  arg.value.i = value;
  return arg;
}
inline QoFormatArg FormatArg(uint32_t value) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgUnsigned;
  arg.value.u = value;
  return arg;
}
inline QoFormatArg FormatArg(QoTypeRef object) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgObject;
  arg.value.object = object;
  return arg;
}
inline QoFormatArg FormatArg(const char* text) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgCString;
  arg.value.cstring = text;
  return arg;
}
template <class T>
QoFormatArg FormatArg(const Ref<T>& object) {
  return FormatArg(static_cast<QoTypeRef>(object.get()));
}

// An owned string made from `format` and the arguments, or an empty Ref when the format asks
// for an argument or a kind that was not passed.
template <class... Args>
StringRef CreateStringWithFormat(QoStringRef format, const Args&... args) {
  std::array<QoFormatArg, sizeof...(Args)> tagged{FormatArg(args)...};
  return Adopt(QoStringCreateWithFormatArgs(format, tagged.data(), tagged.size()));
}

// Appends the expansion to a mutable string; false when it cannot be made.
template <class... Args>
bool AppendFormat(QoMutableStringRef string, QoStringRef format, const Args&... args) {
  std::array<QoFormatArg, sizeof...(Args)> tagged{FormatArg(args)...};
  return QoStringAppendFormatArgs(string, format, tagged.data(), tagged.size());
}

}  // namespace qvn::frame

#endif
