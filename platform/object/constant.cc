// SPDX-License-Identifier: MIT
// Constant strings: interned (the same text gives the same object) and immortal. The table is
// reached only when a use site makes its constant, once, so a lock here costs nothing later.
#include <mutex>
#include <string>
#include <unordered_map>

#include "object/string_object.h"
#include "qo/guarded.hpp"

namespace {

struct ConstantTable {
  std::mutex lock;
  std::unordered_map<std::string, QoStringRef> strings;
};

// Never destroyed: constants must outlive every static that holds one.
ConstantTable& Constants() {
  static auto* table = new ConstantTable;
  return *table;
}

}  // namespace

QoStringRef QoStringMakeConstant(const char* utf8Literal) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    if (utf8Literal == nullptr) return nullptr;
    std::string text(utf8Literal);
    ConstantTable& table = Constants();
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.strings.find(text);
    if (found != table.strings.end()) return found->second;
    auto utf16 = qo::object::DecodeUTF8(text);
    if (!utf16) return nullptr;
    auto* constant =
        qo::object::MakeImmortal(qo::object::Make<QoStringObject>(std::move(*utf16), text, false));
    table.strings.emplace(std::move(text), constant);
    return constant;
  });
}

QoStringRef QoStringGetEmpty(void) {
  static const QoStringRef empty = QoStringMakeConstant("");
  return empty;
}
