// SPDX-License-Identifier: MIT
// The columns a summary line's text takes, which its labels are aligned by.
#include <gtest/gtest.h>

#include <string>

#include "summary/display_width.h"

namespace {

using qvn::summary::ColumnsByProperties;
using qvn::summary::DisplayWidth;

TEST(DisplayWidth, EachASCIICharacterAsItsPropertiesSay) {
  for (int c = 0; c < 0x80; ++c) {
    const std::string text(1, static_cast<char>(c));
    EXPECT_EQ(DisplayWidth(text), ColumnsByProperties(c)) << c;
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
