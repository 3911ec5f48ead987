// SPDX-License-Identifier: MIT
// Dictionaries: keys matched by QoEqual through an index on Hash(), entries kept in the order
// their keys were first set. Keys and values are retained; a mutable string key is copied, so
// changing the caller's string later cannot break the index.
#include <unordered_map>
#include <utility>
#include <vector>

#include "object/container_text.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"

namespace {

struct KeyHash {
  size_t operator()(QoTypeRef key) const { return key->Hash(); }
};
struct KeyEqual {
  bool operator()(QoTypeRef a, QoTypeRef b) const { return QoEqual(a, b); }
};

struct QoDictionaryObject final : QoObject {
  QoDictionaryObject() : QoObject(kQoTypeDictionary) {}
  ~QoDictionaryObject() override {
    for (auto& [key, value] : entries) {
      QoRelease(key);
      QoRelease(value);
    }
  }

  // "{\n    key = value;\n}"
  std::string Describe() const override {
    std::string text = "{\n";
    for (const auto& [key, value] : entries) {
      text += "    " + qo::object::IndentFollowingLines(key->Describe()) + " = " +
              qo::object::IndentFollowingLines(value->Describe()) + ";\n";
    }
    text += "}";
    return text;
  }

  void Set(QoTypeRef key, QoTypeRef value) {
    auto found = index.find(key);
    if (found != index.end()) {
      QoTypeRef& slot = entries[found->second].second;
      QoRetain(value);
      QoRelease(std::exchange(slot, value));
      return;
    }
    QoTypeRef held_key = qo::object::AsMutableString(const_cast<QoObject*>(key)) != nullptr
                             ? QoStringCreateCopy(key)
                             : QoRetain(key);
    entries.emplace_back(held_key, QoRetain(value));
    index.emplace(held_key, entries.size() - 1);
  }

  std::vector<std::pair<QoTypeRef, QoTypeRef>> entries;
  std::unordered_map<QoTypeRef, size_t, KeyHash, KeyEqual> index;
};

const QoDictionaryObject* AsDictionary(QoTypeRef ref) {
  return qo::object::As<QoDictionaryObject>(ref, kQoTypeDictionary);
}

}  // namespace

QoMutableDictionaryRef QoDictionaryCreateMutable(void) {
  return qo::Guarded<QoMutableDictionaryRef>(
      nullptr, [&]() -> QoMutableDictionaryRef { return qo::object::Make<QoDictionaryObject>(); });
}

void QoDictionarySetValue(QoMutableDictionaryRef dictionary, QoTypeRef key, QoTypeRef value) {
  qo::GuardedVoid([&] {
    auto* target = qo::object::AsMutable<QoDictionaryObject>(dictionary, kQoTypeDictionary);
    // An immortal dictionary is shared by everyone who was handed it: it never changes.
    if (target == nullptr || target->immortal || key == nullptr || value == nullptr) return;
    target->Set(key, value);
  });
}

QoTypeRef QoDictionaryGetValue(QoDictionaryRef dictionary, QoTypeRef key) {
  const auto* source = AsDictionary(dictionary);
  if (source == nullptr || key == nullptr) return nullptr;
  auto found = source->index.find(key);
  return found != source->index.end() ? source->entries[found->second].second : nullptr;
}

size_t QoDictionaryGetCount(QoDictionaryRef dictionary) {
  const auto* source = AsDictionary(dictionary);
  return source != nullptr ? source->entries.size() : 0;
}

// Reads the entry list afresh at every step, so an applier that sets values stays memory-safe.
void QoDictionaryApplyFunction(QoDictionaryRef dictionary, QoDictionaryApplierFunction applier,
                               void* context) {
  qo::GuardedVoid([&] {
    const auto* source = AsDictionary(dictionary);
    if (source == nullptr || applier == nullptr) return;
    for (size_t position = 0; position < source->entries.size(); ++position) {
      applier(source->entries[position].first, source->entries[position].second, context);
    }
  });
}
