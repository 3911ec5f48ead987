// SPDX-License-Identifier: MIT
// Publishing an immutable value whole, for readers on any thread that take no lock.
//
// A reader takes one acquire load and gets either the value before a change or the value after
// it, never a half-written one. A writer builds the new value completely, then swaps it in. The
// value it replaces is freed once no thread can still hold it (qo/call_section.hpp): readers use
// a value only inside a library call (an entry's Guarded) and keep no pointer to it past that
// call; what they hand out is a copy. A value made once (GetOrPublish) and never replaced lives
// until FreeAll, or the process's end. (Values found by a key and kept for good are a
// common::PublishedTable's job; a value made on first use by a function is a MadeOnce.)
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_PUBLISHED_HPP
#define QO_PUBLISHED_HPP

#include <atomic>
#include <memory>
#include <utility>

#include "qo/call_section.hpp"

namespace qo {

template <class Value>
class Published {
 public:
  constexpr Published() = default;
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  // The current value, or nullptr before the first publication.
  const Value* Get() const { return current_.load(std::memory_order_acquire); }

  // Makes `value` current (nullptr clears it); the value it replaces is freed once unread.
  void Publish(std::unique_ptr<const Value> value) {
    FreeWhenUnread(current_.exchange(value.release(), std::memory_order_acq_rel));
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
      if (current_.compare_exchange_weak(seen, made.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
        made.release();
        FreeWhenUnread(seen);
        return;
      }
    }
  }

  // Frees the current value. Publications are trivially destructible (so that they stay
  // usable while statics are torn down at exit), so an owner that dies before the process,
  // such as a machine, calls this from its destructor, when no reader is left.
  void FreeAll() { delete current_.exchange(nullptr, std::memory_order_acq_rel); }

  // The current value; when there is none yet, what `make()` returns becomes it, unless another
  // thread published first: then that value is returned and the one made here is freed unseen.
  template <class Make>
  const Value* GetOrPublish(Make make) {
    if (const Value* current = Get()) return current;
    std::unique_ptr<const Value> made = make();
    const Value* expected = nullptr;
    if (!current_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      return expected;
    }
    return made.release();
  }

 private:
  static void FreeWhenUnread(const Value* value) {
    RetireWhenUnread(const_cast<Value*>(value),
                     [](void* freed) { delete static_cast<Value*>(freed); });
  }

  std::atomic<const Value*> current_{nullptr};
};

}  // namespace qo

#endif
