// SPDX-License-Identifier: MIT
// A process-wide table from text keys to values, for readers on any thread that take no lock.
//
// Entries live in nodes that are never changed or freed: a change links one new node for its
// key at the head of the key's bucket (published with release ordering), so a reader finds the
// newest node of a key first and a value it found stays valid for the rest of the process.
// Memory grows with the number of changes, never with their square (a copy-on-write table kept
// every superseded copy). Writers take no lock either: a change links its node with a
// compare-and-swap on the bucket's head, looking again at what another writer linked first. So
// no lock can be held by a thread that a fork leaves behind.
#ifndef QO_COMMON_PUBLISHED_TABLE_H
#define QO_COMMON_PUBLISHED_TABLE_H

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qo::common {

template <class Value>
class PublishedTable {
 public:
  constexpr PublishedTable() = default;
  PublishedTable(const PublishedTable&) = delete;
  PublishedTable& operator=(const PublishedTable&) = delete;

  // The value under `key`, or nullptr.
  const Value* Find(std::string_view key) const {
    const Node* node = NewestFrom(Head(key).load(std::memory_order_acquire), key);
    return node != nullptr && node->value ? &*node->value : nullptr;
  }

  // Sets (a value) or removes (nullopt) the entry under `key`.
  void Update(std::string_view key, const std::optional<Value>& value) {
    std::atomic<const Node*>& head = Head(key);
    const Node* seen = head.load(std::memory_order_acquire);
    auto node = std::make_unique<Node>(Node{std::string(key), value, nullptr});
    for (;;) {
      const Node* newest = NewestFrom(seen, key);
      if ((newest == nullptr || !newest->value) && !value) return;  // nothing to remove
      if (Link(head, &seen, node.get())) {
        node.release();
        return;
      }
    }
  }

  // The value under `key`; when there is none, `make()` is added under it first, unless
  // another thread added one meanwhile (then that one is kept and the one made is dropped).
  template <class Make>
  const Value& FindOrAdd(std::string_view key, Make make) {
    if (const Value* found = Find(key)) return *found;
    std::atomic<const Node*>& head = Head(key);
    const Node* seen = head.load(std::memory_order_acquire);
    auto node = std::make_unique<Node>(Node{std::string(key), make(), nullptr});
    for (;;) {
      const Node* newest = NewestFrom(seen, key);
      if (newest != nullptr && newest->value) return *newest->value;
      if (Link(head, &seen, node.get())) return *node.release()->value;
    }
  }

 private:
  struct Node {
    std::string key;
    std::optional<Value> value;  // none: the key was removed
    const Node* older;
  };
  static constexpr size_t kBuckets = 64;

  std::atomic<const Node*>& Head(std::string_view key) {
    return buckets_[std::hash<std::string_view>{}(key) % kBuckets];
  }
  const std::atomic<const Node*>& Head(std::string_view key) const {
    return buckets_[std::hash<std::string_view>{}(key) % kBuckets];
  }

  static const Node* NewestFrom(const Node* node, std::string_view key) {
    for (; node != nullptr; node = node->older) {
      if (node->key == key) return node;
    }
    return nullptr;
  }

  // Links `node` in front of `*seen` when that is still the head; otherwise `*seen` becomes
  // the head found, for the caller to look at again.
  static bool Link(std::atomic<const Node*>& head, const Node** seen, Node* node) {
    node->older = *seen;
    return head.compare_exchange_weak(*seen, node, std::memory_order_release,
                                      std::memory_order_acquire);
  }

  std::array<std::atomic<const Node*>, kBuckets> buckets_{};
};

}  // namespace qo::common

#endif
