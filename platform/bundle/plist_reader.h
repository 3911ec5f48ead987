// SPDX-License-Identifier: MIT
// Reading XML property lists (UTF-8) into immutable Qo objects.
#ifndef QO_BUNDLE_PLIST_READER_H
#define QO_BUNDLE_PLIST_READER_H

#include <string>
#include <string_view>

#include "qo/base.h"

namespace qo::bundle {

// Containers may nest this deep, no deeper.
inline constexpr size_t kMaxPropertyListDepth = 512;

// The property list in `bytes`, owned; nullptr when it is not one, with *error (if given) saying
// why.
QoTypeRef ReadPropertyList(std::string_view bytes, std::string* error);

}  // namespace qo::bundle

#endif
