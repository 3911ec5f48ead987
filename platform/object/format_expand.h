// The printf-style expander behind QoStringCreateWithFormatArgs: parses the format itself and
// checks every conversion against the kind of the argument it names.
#ifndef QO_OBJECT_FORMAT_EXPAND_H
#define QO_OBJECT_FORMAT_EXPAND_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qo/format.h"

namespace qo {

// Widths and precisions above this are refused, so a bad format cannot ask for gigabytes.
inline constexpr size_t kMaxFormatWidth = 4096;

// The expansion, or nullopt when the format is malformed or truncated, names an argument past
// `count`, or asks for another kind than was passed. Never reads args[count] or beyond.
std::optional<std::u16string> ExpandFormat(std::u16string_view format, const QoFormatArg* args,
                                           size_t count);

// One conversion of a format: the argument it takes (counted from 1, positional or next in
// sequence) and its conversion character.
struct FormatConversion {
  size_t argument = 0;
  char16_t conversion = 0;
};

// The conversions of `format` in the order they appear (%% is text, not a conversion), or
// nullopt when ExpandFormat would refuse the format whatever the arguments: malformed,
// truncated, or a conversion it does not know. Lets a caller compare two formats' arguments.
std::optional<std::vector<FormatConversion>> ParseFormatConversions(std::u16string_view format);

}  // namespace qo

#endif
