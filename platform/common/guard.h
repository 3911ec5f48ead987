// The one exception rule at the C boundary: every exported entry that can throw (allocation
// failure, mostly) runs its body through Guarded, which returns the entry's documented failure
// instead of letting the exception cross into C (docs/design.md, "Errors at the C boundary").
#ifndef QO_COMMON_GUARD_H
#define QO_COMMON_GUARD_H

#include <utility>

namespace qo::common {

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

}  // namespace qo::common

#endif
