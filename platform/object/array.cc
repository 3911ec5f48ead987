// SPDX-License-Identifier: MIT
// Arrays retain their values; only arrays made mutable can be appended to.
#include <vector>

#include "object/container_text.h"
#include "object/object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"

namespace {

struct QoArrayObject final : QoObject {
  explicit QoArrayObject(bool mutable_values)
      : QoObject(kQoTypeArray), is_mutable(mutable_values) {}
  ~QoArrayObject() override {
    for (QoTypeRef value : values) QoRelease(value);
  }

  // "(\n    first,\n    second\n)"
  std::string Describe() const override {
    std::string text = "(";
    for (size_t index = 0; index < values.size(); ++index) {
      text += index == 0 ? "\n    " : ",\n    ";
      text += qo::object::IndentFollowingLines(values[index]->Describe());
    }
    text += "\n)";
    return text;
  }

  void Append(QoTypeRef value) { values.push_back(QoRetain(value)); }

  std::vector<QoTypeRef> values;
  const bool is_mutable;
};

const QoArrayObject* AsArray(QoTypeRef ref) {
  return qo::object::As<QoArrayObject>(ref, kQoTypeArray);
}

}  // namespace

// NULL when a value is NULL: arrays hold objects only.
QoArrayRef QoArrayCreate(const QoTypeRef* values, size_t count) {
  return qo::Guarded<QoArrayRef>(nullptr, [&]() -> QoArrayRef {
    if (values == nullptr && count != 0) return nullptr;
    for (size_t index = 0; index < count; ++index) {
      if (values[index] == nullptr) return nullptr;
    }
    auto* array = qo::object::Make<QoArrayObject>(false);
    array->values.reserve(count);
    for (size_t index = 0; index < count; ++index) array->Append(values[index]);
    return array;
  });
}

QoMutableArrayRef QoArrayCreateMutable(void) {
  return qo::Guarded<QoMutableArrayRef>(
      nullptr, [&]() -> QoMutableArrayRef { return qo::object::Make<QoArrayObject>(true); });
}

void QoArrayAppendValue(QoMutableArrayRef array, QoTypeRef value) {
  qo::GuardedVoid([&] {
    auto* target = qo::object::AsMutable<QoArrayObject>(array, kQoTypeArray);
    if (target == nullptr || !target->is_mutable || value == nullptr) return;
    target->Append(value);
  });
}

size_t QoArrayGetCount(QoArrayRef array) {
  const auto* source = AsArray(array);
  return source != nullptr ? source->values.size() : 0;
}

QoTypeRef QoArrayGetValueAtIndex(QoArrayRef array, size_t index) {
  const auto* source = AsArray(array);
  if (source == nullptr || index >= source->values.size()) return nullptr;
  return source->values[index];
}
