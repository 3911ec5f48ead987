// SPDX-License-Identifier: MIT
// A process-wide table from text keys to values, for readers on any thread that take no lock.
//
// Each key has one node, linked once at the head of its bucket and never changed or freed but
// for which of its values is current. Every different value a key is given is kept in the
// node's list of values, once: a change makes an equal value kept before current again, or adds
// the new one. So a value found stays valid for the rest of the process, and memory grows with
// the number of keys and different values, never with the number of changes (a program that
// sets the same two values in turn for months keeps what it kept after the first two). Writers
// take no lock either: nodes and values are linked with a compare-and-swap on a list's head,
// looking again at what another writer linked first. So no lock can be held by a thread that a
// fork leaves behind.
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
    const Node* node = NodeFrom(Head(key).load(std::memory_order_acquire), key);
    return node != nullptr ? node->current.load(std::memory_order_acquire) : nullptr;
  }

  // Sets (a value) or removes (nullopt) the entry under `key`. Needs Value's ==.
  void Update(std::string_view key, const std::optional<Value>& value) {
    if (!value) {
      if (Node* node = NodeFrom(Head(key).load(std::memory_order_acquire), key)) {
        node->current.store(nullptr, std::memory_order_release);
      }
      return;
    }
    Node& node = NodeFor(key);
    node.current.store(&node.Keep(*value), std::memory_order_release);
  }

  // The value under `key`; when there is none, `make()` is added under it first, unless
  // another thread added one meanwhile (then that one is kept and the one made is dropped).
  template <class Make>
  const Value& FindOrAdd(std::string_view key, Make make) {
    if (const Value* found = Find(key)) return *found;
    Node& node = NodeFor(key);
    auto made = std::make_unique<Version>(make());
    const Value* seen = nullptr;
    if (node.current.load(std::memory_order_acquire) == nullptr &&
        node.current.compare_exchange_strong(seen, &made->value, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
      return node.Link(std::move(made));
    }
    return *node.current.load(std::memory_order_acquire);
  }

 private:
  // Nodes and values are read by every thread: each has its cache lines to itself, so that no
  // thread's own writes to memory nearby slow the others' reads.
  struct alignas(64) Version {
    explicit Version(Value given) : value(std::move(given)) {}
    Value value;
    const Version* older = nullptr;
  };
  struct alignas(64) Node {
    explicit Node(std::string_view name) : key(name) {}

    // The kept value equal to `value`, added when there is none.
    const Value& Keep(const Value& value) {
      const Version* seen = versions.load(std::memory_order_acquire);
      for (const Version* version = seen; version != nullptr; version = version->older) {
        if (version->value == value) return version->value;
      }
      auto made = std::make_unique<Version>(value);
      for (;;) {
        made->older = seen;
        if (versions.compare_exchange_weak(seen, made.get(), std::memory_order_release,
                                           std::memory_order_acquire)) {
          return made.release()->value;
        }
        // Another writer linked first: it may have kept this very value.
        for (const Version* version = seen; version != made->older && version != nullptr;
             version = version->older) {
          if (version->value == value) return version->value;
        }
      }
    }
    // Keeps `made` (already current) in the list of values.
    const Value& Link(std::unique_ptr<Version> made) {
      const Version* seen = versions.load(std::memory_order_relaxed);
      do {
        made->older = seen;
      } while (!versions.compare_exchange_weak(seen, made.get(), std::memory_order_release,
                                               std::memory_order_relaxed));
      return made.release()->value;
    }

    const std::string key;
    std::atomic<const Value*> current{nullptr};  // none: the key was removed
    std::atomic<const Version*> versions{nullptr};
    const Node* older = nullptr;
  };
  static constexpr size_t kBuckets = 64;

  std::atomic<const Node*>& Head(std::string_view key) {
    return buckets_[std::hash<std::string_view>{}(key) % kBuckets];
  }
  const std::atomic<const Node*>& Head(std::string_view key) const {
    return buckets_[std::hash<std::string_view>{}(key) % kBuckets];
  }

  // Nodes are shared by every thread and only their atomics ever change.
  static Node* NodeFrom(const Node* node, std::string_view key) {
    for (; node != nullptr; node = node->older) {
      if (node->key == key) return const_cast<Node*>(node);
    }
    return nullptr;
  }

  // The node of `key`, linked when there is none yet.
  Node& NodeFor(std::string_view key) {
    std::atomic<const Node*>& head = Head(key);
    const Node* seen = head.load(std::memory_order_acquire);
    if (Node* found = NodeFrom(seen, key)) return *found;
    auto made = std::make_unique<Node>(key);
    for (;;) {
      made->older = seen;
      if (head.compare_exchange_weak(seen, made.get(), std::memory_order_release,
                                     std::memory_order_acquire)) {
        return *made.release();
      }
      if (Node* found = NodeFrom(seen, key)) return *found;  // another writer linked it
    }
  }

  std::array<std::atomic<const Node*>, kBuckets> buckets_{};
};

}  // namespace qo::common

#endif
