// Exported functions never let a C++ exception cross the C ABI: the body runs inside Guarded,
// and a failure there gives the function's documented fallback.
#ifndef QVN_FRAME_EXPORT_H
#define QVN_FRAME_EXPORT_H

#include <utility>

namespace qvn::frame {

template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return fallback;
  }
}

}  // namespace qvn::frame

#endif
