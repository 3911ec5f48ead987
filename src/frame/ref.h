// SPDX-License-Identifier: MIT
// The library's names for the platform's owning handle (qo/ref.hpp), and the handles it builds on
// it.
#ifndef QVN_FRAME_REF_H
#define QVN_FRAME_REF_H

#include <utility>

#include "qo/qo.h"
#include "qo/ref.hpp"

namespace qvn::frame {

using qo::Adopt;
using qo::Ref;
using qo::Retain;

using StringRef = Ref<QoStringRef>;
using TypeRef = Ref<QoTypeRef>;

// Hands an owned string to the calling thread's deferred-release pool and returns it unowned,
// as a Get function answers.
inline QoStringRef DeferRelease(StringRef string) {
  return static_cast<QoStringRef>(QoDeferRelease(string.release()));
}

}  // namespace qvn::frame

#endif
