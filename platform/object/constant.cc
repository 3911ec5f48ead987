// SPDX-License-Identifier: MIT
// Constant strings: interned (the same text gives the same object) and immortal. The table is
// reached only when a use site makes its constant, once; it takes no lock, so a fork cannot
// leave it held. Two threads making the same new constant at once both get the one linked
// first; the other's object, which nobody saw, is freed.
#include <string>

#include "common/published_table.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"
#include "qo/made_once.hpp"

namespace {

// Trivially destructible: constants must outlive every static that holds one.
qo::common::PublishedTable<QoStringRef> gConstants;

}  // namespace

QoStringRef QoStringMakeConstant(const char* utf8Literal) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (utf8Literal == nullptr) return nullptr;
    std::string_view text(utf8Literal);
    if (const QoStringRef* found = gConstants.Find(text)) return *found;
    auto utf16 = qo::object::DecodeUTF8(text);
    if (!utf16) return nullptr;
    QoStringRef mine = qo::object::MakeImmortal(
        qo::object::Make<QoStringObject>(std::move(*utf16), std::string(text), false));
    QoStringRef kept = gConstants.FindOrAdd(text, [&] { return mine; });
    if (kept != mine) qo::object::FreeMadeImmortal({mine});  // nobody saw it
    return kept;
  });
}

QoStringRef QoStringGetEmpty(void) {
  static qo::MadeOnce<QoStringRef> empty;
  return empty.Get([] { return QoStringMakeConstant(""); });
}
