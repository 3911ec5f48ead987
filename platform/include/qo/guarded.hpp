// SPDX-License-Identifier: MIT
// The one exception rule at the C boundary: every exported entry that can throw (allocation
// failure, mostly) runs its body through Guarded, which returns the entry's documented failure
// instead of letting the exception cross into C (docs/design.md, "Errors at the C boundary").
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_GUARDED_HPP
#define QO_GUARDED_HPP

#include <utility>

namespace qo {

template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

template <class Body>
void GuardedVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace qo

#endif
