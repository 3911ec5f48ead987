// SPDX-License-Identifier: MIT
// Publishing an immutable value whole, for readers on any thread that take no lock.
//
// A reader takes one acquire load and gets either the value before a change or the value after
// it, never a half-written one. A writer builds the new value completely, then swaps it in.
// What becomes of a superseded value is the publication's choice:
//  - kKept: it lives until exit, so a pointer to it stays valid for good (for values whose
//    pointers are kept beyond a call, and that change a bounded number of times);
//  - kFreed: it is freed once no thread can still hold it (qo/call_section.hpp), for values
//    set-up calls replace at will. Readers then use a value only inside a library call (an
//    entry's Guarded) and keep no pointer to it past that call.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_PUBLISHED_HPP
#define QO_PUBLISHED_HPP

#include <atomic>
#include <memory>
#include <utility>

#include "qo/call_section.hpp"

namespace qo {

enum class Superseded { kKept, kFreed };

template <class Value, Superseded kSuperseded = Superseded::kKept>
class Published {
 public:
  constexpr Published() = default;
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  // The current value, or nullptr before the first publication.
  const Value* Get() const { return current_.load(std::memory_order_acquire); }

  // Makes `value` current (nullptr clears it); the value it replaces is kept or freed.
  void Publish(std::unique_ptr<const Value> value) {
    if constexpr (kSuperseded == Superseded::kFreed) {
      FreeWhenUnread(current_.exchange(value.release(), std::memory_order_acq_rel));
    } else {
      auto node = value ? std::make_unique<Node>(Node{std::move(value), nullptr}) : nullptr;
      current_.store(node ? node->value.get() : nullptr, std::memory_order_release);
      Retire(node.release());
    }
  }

  // Replaces the current value by `change(current)` (current may be nullptr), retrying when
  // another writer got in first; `change` returns the new value whole, or nullptr to leave the
  // current one, and may run more than once.
  template <class Change>
  void Update(Change change) {
    const Value* seen = current_.load(std::memory_order_acquire);
    for (;;) {
      std::unique_ptr<const Value> made = change(seen);
      if (!made) return;
      const Value* next = made.get();
      if constexpr (kSuperseded == Superseded::kFreed) {
        if (current_.compare_exchange_weak(seen, next, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
          made.release();
          FreeWhenUnread(seen);
          return;
        }
        continue;
      }
      // Made before the swap, so that nothing can fail once the value is visible.
      auto node = std::make_unique<Node>(Node{std::move(made), nullptr});
      if (current_.compare_exchange_weak(seen, next, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
        Retire(node.release());
        return;
      }
    }
  }

  // Frees the current value and every kept one. Publications are trivially destructible (so
  // that they stay usable while statics are torn down at exit), so an owner that dies before
  // the process, such as a machine, calls this from its destructor, when no reader is left.
  void FreeAll() {
    if constexpr (kSuperseded == Superseded::kFreed) {
      delete current_.exchange(nullptr, std::memory_order_acq_rel);
    } else {
      current_.store(nullptr, std::memory_order_relaxed);
      Node* node = retired_.exchange(nullptr, std::memory_order_acq_rel);
      while (node != nullptr) delete std::exchange(node, node->older);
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

  static void FreeWhenUnread(const Value* value) {
    RetireWhenUnread(const_cast<Value*>(value),
                     [](void* freed) { delete static_cast<Value*>(freed); });
  }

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
