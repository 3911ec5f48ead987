// SPDX-License-Identifier: MIT
// The columns a summary line's text takes, which its labels are aligned by.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>

#include "summary/display_width.h"

namespace {

using qvn::summary::DisplayWidth;

// What Unicode's properties give a character: none for marks, format and control characters,
// two for wide and full-width ones, one for the rest.
size_t ColumnsByProperties(UChar32 c) {
  const auto category = static_cast<UCharCategory>(u_charType(c));
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR ||
      category == U_CONTROL_CHAR) {
    return 0;
  }
  const auto width = static_cast<UEastAsianWidth>(u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

TEST(DisplayWidth, EachASCIICharacterAsItsPropertiesSay) {
  for (int c = 0; c < 0x80; ++c) {
    const std::string text(1, static_cast<char>(c));
    EXPECT_EQ(DisplayWidth(text), ColumnsByProperties(static_cast<UChar32>(c))) << c;
  }
}

TEST(DisplayWidth, TextsOfEveryKindOfCharacter) {
  const struct {
    const char* text;
    size_t columns;
  } cases[] = {
      {"", 0},
      {"Model Name:", 11},
      {"tab\there", 7},                 // a control takes none
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4},  // two wide characters
      {"e\xCC\x81", 1},                 // a letter and its combining accent
      {"a\xE2\x80\x8B"
       "b",
       2},                  // a zero-width space (a format character)
      {"\xEF\xBC\xA1", 2},  // a full-width letter
      {"\xFF"
       "a",
       2},                              // a malformed byte shows as one character
      {"\xD8\xA7\xD9\x84\xD8\xB9", 3},  // Arabic letters, one column each
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
}

}  // namespace
