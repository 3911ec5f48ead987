// SPDX-License-Identifier: MIT
// Mutable strings: made, appended to and cut inside one function at a time. Immutable
// strings (constants above all, which every thread shares) are never changed through these.
#include "object/string_object.h"
#include "qo/guarded.hpp"

QoMutableStringRef QoStringCreateMutable(void) {
  return qo::GuardedNew<QoMutableStringRef>(nullptr, [&]() -> QoMutableStringRef {
    return qo::object::CreateMutableStringFromUTF16(std::u16string());
  });
}

QoMutableStringRef QoStringCreateMutableCopy(QoStringRef string) {
  return qo::GuardedNew<QoMutableStringRef>(nullptr, [&]() -> QoMutableStringRef {
    const auto* source = qo::object::AsString(string);
    if (source == nullptr) return nullptr;
    return qo::object::Make<QoStringObject>(source->utf16, std::nullopt, true);
  });
}

void QoStringAppend(QoMutableStringRef string, QoStringRef appended) {
  qo::GuardedVoid([&] {
    auto* target = qo::object::AsMutableString(string);
    const auto* tail = qo::object::AsString(appended);
    if (target == nullptr || tail == nullptr) return;
    const std::u16string copy = tail->utf16;  // taken first, so appending a string to itself works
    target->AppendText(copy);
  });
}

void QoStringDelete(QoMutableStringRef string, QoRange range) {
  qo::GuardedVoid([&] {
    auto* target = qo::object::AsMutableString(string);
    if (target == nullptr || range.location < 0 || range.length < 0) return;
    size_t length = target->utf16.size();
    auto location = static_cast<uint64_t>(range.location);
    auto count = static_cast<uint64_t>(range.length);
    if (location > length || count > length - location) return;  // outside the text: no change
    std::u16string text = target->utf16;
    text.erase(static_cast<size_t>(location), static_cast<size_t>(count));
    target->SetText(std::move(text));
  });
}
