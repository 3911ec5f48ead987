// SPDX-License-Identifier: MIT
// Formatted strings: the C entry points over the expander.
#include "object/format_expand.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"

QoStringRef QoStringCreateWithFormatArgs(QoStringRef format, const QoFormatArg* args,
                                         size_t count) {
  return qo::GuardedNew<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* pattern = qo::object::AsString(format);
    if (pattern == nullptr) return nullptr;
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
