// SPDX-License-Identifier: MIT
// Exported functions never let a C++ exception cross the C ABI: the body runs inside the
// platform's Guarded, and a failure there gives the function's documented fallback.
#ifndef QVN_FRAME_EXPORT_H
#define QVN_FRAME_EXPORT_H

#include "qo/guarded.hpp"

namespace qvn::frame {

using qo::Guarded;
using qo::GuardedVoid;

}  // namespace qvn::frame

#endif
