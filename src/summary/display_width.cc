// SPDX-License-Identifier: MIT
#include "summary/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qvn::summary {

size_t ColumnsByProperties(int32_t code_point) {
  const auto category = static_cast<UCharCategory>(u_charType(code_point));
  // Tested before the width, because a mark can be wide by its East Asian property: U+3099 is a
  // non-spacing mark with the wide property and must still count 0.
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR ||
      category == U_CONTROL_CHAR) {
    return 0;
  }
  const auto width =
      static_cast<UEastAsianWidth>(u_getIntPropertyValue(code_point, UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

namespace {
size_t ColumnsOf(UChar32 c) {
  if (c < 0) return 1;  // a malformed byte shows as one replacement character
  // ASCII: the controls take no column, every other character (narrow) one.
  if (c < 0x80) return c < 0x20 || c == 0x7F ? 0 : 1;
  return ColumnsByProperties(c);
}
}  // namespace

size_t DisplayWidth(std::string_view utf8) {
  size_t columns = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves `i` past the whole sequence, which is why the loop has no step of its own, and sets
    // `c` negative for malformed bytes.
    U8_NEXT(bytes, i, length, c);
    columns += ColumnsOf(c);
  }
  return columns;
}

std::string PadToWidth(const std::string& text, size_t columns) {
  const size_t width = DisplayWidth(text);
  // A text that is too wide is returned whole, never cut. Two wide characters padded to 6 columns
  // get two spaces, though they may already take 6 bytes.
  return width >= columns ? text : text + std::string(columns - width, ' ');
}

}  // namespace qvn::summary
