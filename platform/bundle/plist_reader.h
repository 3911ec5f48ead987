// SPDX-License-Identifier: MIT
// Reading XML property lists (UTF-8) into immutable Qo objects.
#ifndef QO_BUNDLE_PLIST_READER_H
#define QO_BUNDLE_PLIST_READER_H

#include <map>
#include <string>
#include <string_view>

#include "qo/base.h"
#include "qo/ref.hpp"

namespace qo::bundle {

// Containers may nest this deep, no deeper.
inline constexpr size_t kMaxPropertyListDepth = 512;

// The property list in `bytes`, owned; nullptr when it is not one, with *error (if given) saying
// why.
QoTypeRef ReadPropertyList(std::string_view bytes, std::string* error);

// Of a property list whose top value is a dictionary, the keys whose values are strings, with
// those strings: the entries ReadPropertyList's dictionary has, for a string table that keeps
// only texts. Empty when the list is not one (with *error, if given, saying why) or its top
// value is no dictionary.
using StringEntries = std::map<std::string, Ref<QoTypeRef>, std::less<>>;
StringEntries ReadStringEntries(std::string_view bytes, std::string* error);

}  // namespace qo::bundle

#endif
