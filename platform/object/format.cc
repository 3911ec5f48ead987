// SPDX-License-Identifier: MIT
// Formatted strings: the C entry points over the expander.
#include "object/format_expand.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"

namespace {

// The string argument a format of only "%@" would copy unit by unit, when the caller may have
// it instead: immutable and counted (its reference keeps it) or a constant. nullptr otherwise.
QoStringRef WholeArgument(const QoStringObject& pattern, const QoFormatArg* args, size_t count) {
  const std::u16string& text = pattern.utf16;
  if (text.size() != 2 || text[0] != u'%' || text[1] != u'@' || args == nullptr || count == 0) {
    return nullptr;
  }
  if (args[0].kind != kQoFormatArgObject) return nullptr;
  const QoStringObject* string = qo::object::AsString(args[0].value.object);
  if (string == nullptr || string->is_mutable || string->lent) return nullptr;
  return string;
}

}  // namespace

QoStringRef QoStringCreateWithFormatArgs(QoStringRef format, const QoFormatArg* args,
                                         size_t count) {
  return qo::GuardedNew<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* pattern = qo::object::AsString(format);
    if (pattern == nullptr) return nullptr;
    if (QoStringRef whole = WholeArgument(*pattern, args, count)) return QoRetain(whole);
    auto text = qo::object::ExpandFormat(pattern->utf16, args, count);
    return text ? qo::object::CreateStringFromUTF16(std::move(*text)) : nullptr;
  });
}

bool QoStringAppendFormatArgs(QoMutableStringRef string, QoStringRef format,
                              const QoFormatArg* args, size_t count) {
  return qo::Guarded<bool>(false, [&]() -> bool {
    auto* target = qo::object::AsMutableString(string);
    const auto* pattern = qo::object::AsString(format);
    if (target == nullptr || pattern == nullptr) return false;
    auto text =
        qo::object::ExpandFormat(pattern->utf16, args, count);  // before touching the target,
    if (!text) return false;                                    // which may be the format itself
    target->AppendText(*text);
    return true;
  });
}
