// SPDX-License-Identifier: MIT
// Publishing an immutable value whole, for readers on any thread that take no lock.
//
// A reader takes one acquire load and gets either the value before a change or the value after
// it, never a half-written one. A writer builds the new value completely, then swaps it in.
// Superseded values are retired, not freed: a reader may still hold one, and the number of
// changes a process makes (set-up calls, cache refills) is small, so they live until exit.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_PUBLISHED_HPP
#define QO_PUBLISHED_HPP

#include <atomic>
#include <memory>
#include <utility>

namespace qo {

template <class Value>
class Published {
 public:
  constexpr Published() = default;
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  // The current value, or nullptr before the first publication.
  const Value* Get() const { return current_.load(std::memory_order_acquire); }

  // Makes `value` current (nullptr clears it); the value it replaces stays alive.
  void Publish(std::unique_ptr<const Value> value) {
    auto node = value ? std::make_unique<Node>(Node{std::move(value), nullptr}) : nullptr;
    current_.store(node ? node->value.get() : nullptr, std::memory_order_release);
    Retire(node.release());
  }

  // Replaces the current value by `change(current)` (current may be nullptr), retrying when
  // another writer got in first; `change` returns the new value whole and may run more than once.
  template <class Change>
  void Update(Change change) {
    const Value* seen = current_.load(std::memory_order_acquire);
    for (;;) {
      std::unique_ptr<const Value> made = change(seen);
      const Value* next = made.get();
      // Made before the swap, so that nothing can fail once the value is visible.
      auto node = made ? std::make_unique<Node>(Node{std::move(made), nullptr}) : nullptr;
      if (current_.compare_exchange_weak(seen, next, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
        Retire(node.release());
        return;
      }
    }
  }

  // The current value; when there is none yet, what `make()` returns becomes it, unless another
  // thread published first: then that value is returned and the one made here is freed.
  template <class Make>
  const Value* GetOrPublish(Make make) {
    if (const Value* current = Get()) return current;
    auto node = std::make_unique<Node>(Node{make(), nullptr});
    const Value* expected = nullptr;
    if (!current_.compare_exchange_strong(expected, node->value.get(), std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      return expected;
    }
    const Value* mine = node->value.get();
    Retire(node.release());
    return mine;
  }

 private:
  // Every value ever published, linked so the whole chain stays reachable.
  struct Node {
    std::unique_ptr<const Value> value;
    Node* older;
  };

  void Retire(Node* node) {
    if (node == nullptr) return;
    Node* head = retired_.load(std::memory_order_relaxed);
    do {
      node->older = head;
    } while (!retired_.compare_exchange_weak(head, node, std::memory_order_release,
                                             std::memory_order_relaxed));
  }

  std::atomic<const Value*> current_{nullptr};
  std::atomic<Node*> retired_{nullptr};
};

}  // namespace qo

#endif
