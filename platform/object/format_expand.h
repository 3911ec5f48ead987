// SPDX-License-Identifier: MIT
// The printf-style expander behind QoStringCreateWithFormatArgs: parses the format itself and
// checks every conversion against the kind of the argument it names.
#ifndef QO_OBJECT_FORMAT_EXPAND_H
#define QO_OBJECT_FORMAT_EXPAND_H

#include <optional>
#include <string>
#include <string_view>

#include "qo/format.h"

namespace qo::object {

// Widths and precisions above this are refused, so a bad format cannot ask for gigabytes.
inline constexpr size_t kMaxFormatWidth = 4096;

// The expansion, or nullopt when the format is malformed or truncated, names an argument past
// `count`, or asks for another kind than was passed. Never reads args[count] or beyond.
std::optional<std::u16string> ExpandFormat(std::u16string_view format, const QoFormatArg* args,
                                           size_t count);

}  // namespace qo::object

#endif
