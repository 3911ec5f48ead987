// SPDX-License-Identifier: MIT
// A value made on first use, in place of a function-local static. Such a static's guard is a
// lock: a process forked while another thread holds it (making the value) leaves the child
// waiting on it for ever. Here the first callers each make a value and the first published
// wins (the others are freed); the slot is constant-initialized, so it needs no guard itself.
// Meant for values that are cheap to make twice and the same whoever makes them.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_MADE_ONCE_HPP
#define QO_MADE_ONCE_HPP

#include <memory>

#include "qo/published.hpp"

namespace qo {

template <class Value>
class MadeOnce {
 public:
  constexpr MadeOnce() = default;
  MadeOnce(const MadeOnce&) = delete;
  MadeOnce& operator=(const MadeOnce&) = delete;

  // The value, made by `make()` (returning a Value) on first use.
  template <class Make>
  const Value& Get(Make make) {
    if (const Value* made = slot_.Get()) return *made;
    return *slot_.GetOrPublish([&] { return std::make_unique<const Value>(make()); });
  }
  // The same for a small value (pointers) that holds what its destructor does not free, such
  // as immortal objects: a value made here that another thread's beat is given to `drop`.
  template <class Make, class Drop>
  const Value& Get(Make make, Drop drop) {
    if (const Value* made = slot_.Get()) return *made;
    const Value mine = make();
    const Value* kept = slot_.GetOrPublish([&] { return std::make_unique<const Value>(mine); });
    if (!(*kept == mine)) drop(mine);
    return *kept;
  }

 private:
  Published<Value> slot_;
};

}  // namespace qo

#endif
