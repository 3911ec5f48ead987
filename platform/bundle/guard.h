// Keeps C++ exceptions (allocation failure, mostly) from crossing the C entry points: the
// entry point returns its fallback instead.
#ifndef QO_BUNDLE_GUARD_H
#define QO_BUNDLE_GUARD_H

#include <utility>

namespace qo::bundle {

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

}  // namespace qo::bundle

#endif
