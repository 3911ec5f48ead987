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
// One expansion makes at most this many UTF-16 units; a longer one is refused as a whole, so
// a hostile translation ("%1$4096d" repeated) fails fast instead of building gigabytes.
inline constexpr size_t kMaxFormatOutput = 64 * 1024;

// The expansion, or nullopt when the format is malformed or truncated, names an argument past
// `count`, asks for another kind than was passed, or would be longer than kMaxFormatOutput.
// Never reads args[count] or beyond.
std::optional<std::u16string> ExpandFormat(std::u16string_view format, const QoFormatArg* args,
                                           size_t count);

// The expansion of a plain format (text, "%@" or "%1$@", "%%") with one string argument given
// as its text, without an object; nullopt for any other format, which the caller then expands
// with ExpandFormat and an object of that text (the same result, or its failure).
std::optional<std::u16string> ExpandSimpleFormatWithText(std::u16string_view format,
                                                         std::u16string_view text);

}  // namespace qo::object

#endif
