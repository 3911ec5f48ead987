// SPDX-License-Identifier: MIT
// A process-wide table from text keys to values, for readers on any thread that take no lock.
//
// The table is a fixed array of buckets, each a list of nodes, newest first. A node is never
// changed or freed once linked: setting or removing a key links one new node for it at the head
// of its bucket (published with release ordering; a removal is a node without a value), so a
// reader finds the key's newest node first, and a value it found stays valid for the rest of
// the process. Memory grows by one node a change. Writers, which are set-up calls and first
// lookups, take one mutex.
#ifndef QO_BUNDLE_PUBLISHED_TABLE_H
#define QO_BUNDLE_PUBLISHED_TABLE_H

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qo::bundle {

template <class Value>
class PublishedTable {
 public:
  constexpr PublishedTable() = default;
  PublishedTable(const PublishedTable&) = delete;
  PublishedTable& operator=(const PublishedTable&) = delete;

  // The value under `key`, or nullptr.
  const Value* Find(std::string_view key) const {
    const Node* node = Newest(key);
    return node != nullptr && node->value ? &*node->value : nullptr;
  }

  // Sets (a value) or removes (nullopt) the entry under `key`.
  void Update(std::string_view key, const std::optional<Value>& value) {
    std::lock_guard<std::mutex> hold(writing_);
    const Node* newest = Newest(key);
    if ((newest == nullptr || !newest->value) && !value) return;  // nothing to remove
    Link(key, value);
  }

  // The value under `key`; when there is none, `make()` is added under it first, unless
  // another thread added one meanwhile (then that one is kept).
  template <class Make>
  const Value& FindOrAdd(std::string_view key, Make make) {
    if (const Value* found = Find(key)) return *found;
    Value made = make();
    std::lock_guard<std::mutex> hold(writing_);
    if (const Value* found = Find(key)) return *found;
    return *Link(key, std::move(made))->value;
  }

 private:
  struct Node {
    std::string key;
    std::optional<Value> value;  // none: the key was removed
    const Node* older;
  };
  static constexpr size_t kBuckets = 64;

  static size_t Bucket(std::string_view key) {
    return std::hash<std::string_view>{}(key) % kBuckets;
  }

  const Node* Newest(std::string_view key) const {
    for (const Node* node = buckets_[Bucket(key)].load(std::memory_order_acquire); node != nullptr;
         node = node->older) {
      if (node->key == key) return node;
    }
    return nullptr;
  }

  // Called with `writing_` held.
  const Node* Link(std::string_view key, std::optional<Value> value) {
    std::atomic<const Node*>& head = buckets_[Bucket(key)];
    const Node* node =
        new Node{std::string(key), std::move(value), head.load(std::memory_order_relaxed)};
    head.store(node, std::memory_order_release);
    return node;
  }

  std::array<std::atomic<const Node*>, kBuckets> buckets_{};
  std::mutex writing_;
};

}  // namespace qo::bundle

#endif
