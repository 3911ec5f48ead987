// SPDX-License-Identifier: MIT
// An owned Qo reference released on scope exit (inside the platform, which cannot use the
// library's handle).
#ifndef QO_BUNDLE_OWNED_H
#define QO_BUNDLE_OWNED_H

#include <memory>

#include "qo/base.h"

namespace qo::bundle {

struct Releaser {
  void operator()(QoTypeRef object) const { QoRelease(object); }
};
using Owned = std::unique_ptr<const QoObject, Releaser>;

}  // namespace qo::bundle

#endif
