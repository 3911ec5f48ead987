// SPDX-License-Identifier: MIT
// The one exception rule at the C boundary: every exported entry that can throw (allocation
// failure, mostly) runs its body through Guarded, which returns the entry's documented failure
// instead of letting the exception cross into C (docs/design.md, "Errors at the C boundary").
//
// One unwind passes through: a thread cancelled (pthread_cancel, pthread_exit) inside a body
// unwinds with a forced unwind, which must reach the thread's start to end it; swallowing it
// aborts the process. So the guards are not noexcept, and rethrow it. It is told apart as the
// one kind of exception that is not a C++ exception (std::current_exception() holds none), not
// by a handler of abi::__forced_unwind: that handler's reference is bound to no object, which
// the undefined-behaviour sanitizer rightly reports as a fault.
//
// The body runs inside a CallSection (qo/call_section.hpp): what it reads from a publication
// stays alive until it is done. An object the outermost call returns is the caller's own: one
// lent for the call's length (a machine's registry value) is handed over as a copy. A guard
// entered inside a call already (the library's own use of an entry) runs its body in that
// call's section and hands nothing over: the outer call covers every read and hands over the
// result, so a nested entry costs one look at the thread's depth and opens nothing.
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_GUARDED_HPP
#define QO_GUARDED_HPP

#include <exception>
#include <type_traits>
#include <utility>

#include "qo/base.h"
#include "qo/call_section.hpp"

namespace qo {

// Inside a handler: whether what is being handled is a thread's cancellation (its forced
// unwind), which must be rethrown.
inline bool IsCancellation() { return !std::current_exception(); }

// `result` when the caller may keep it; for a lent object, a copy the caller owns instead.
QoTypeRef HandOut(QoTypeRef result);

template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) {
  try {
    EntrySection section;
    if constexpr (std::is_same_v<Result, QoTypeRef>) {
      Result result = std::forward<Body>(body)();
      return section.Outermost() ? HandOut(result) : result;
    } else {
      return std::forward<Body>(body)();
    }
  } catch (...) {
    if (IsCancellation()) throw;
    return fallback;
  }
}

// The same rule for an entry that reads nothing a writer can replace and hands out nothing lent
// (a string's own text, the calling thread's pool): it needs no call section, and so costs its
// callers no more than the handler, which costs nothing until something throws.
template <class Result, class Body>
Result GuardedOutsideCalls(Result fallback, Body&& body) {
  static_assert(!std::is_same_v<Result, QoTypeRef>, "an object result may be lent: use Guarded");
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    if (IsCancellation()) throw;
    return fallback;
  }
}

// The same rule for an entry that reads nothing a writer can replace and returns an object it
// made for the caller, or one of the caller's own (a string made from bytes or a format, a
// number): no call section, and nothing to hand over, as what it returns is never lent. Its
// arguments are the caller's to keep valid, lent ones included: a caller holding a lent object
// is inside a call, whose section covers it.
template <class Result, class Body>
Result GuardedNew(Result fallback, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    if (IsCancellation()) throw;
    return fallback;
  }
}

template <class Body>
void GuardedVoid(Body&& body) {
  try {
    EntrySection section;
    std::forward<Body>(body)();
  } catch (...) {
    if (IsCancellation()) throw;
  }
}

}  // namespace qo

#endif
