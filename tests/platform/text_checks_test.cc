// SPDX-License-Identifier: MIT
// The platform's checks of text read from outside: ASCII and well-formed UTF-8, wherever in a
// long run of ASCII a byte that is neither sits (the checks look at eight bytes at a time).
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

using namespace std::string_literals;

TEST(TextChecks, ASCIIAndUTF8WhereverTheOddBytesSit) {
  const struct {
    const char* what;
    std::string odd;  // put in a run of ASCII
    bool ascii, utf8;
  } cases[] = {
      {"nothing", "", true, true},
      {"a NUL and DEL", "\0\x7f"s, true, true},
      {"two bytes", "\xC3\xA9", false, true},
      {"three bytes", "\xE2\x82\xAC", false, true},
      {"four bytes", "\xF0\x9F\x98\x80", false, true},
      {"a lone continuation byte", "\x80", false, false},
      {"a cut sequence", "\xE2\x82", false, false},
      {"an overlong form", "\xC0\xAF", false, false},
      {"a surrogate", "\xED\xA0\x80", false, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
  };
  for (const auto& c : cases) {
    for (size_t before = 0; before <= 17; ++before) {
      for (size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}}) {
        const std::string text = std::string(before, 'a') + c.odd + std::string(after, 'z');
        SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(before) + " bytes");
        EXPECT_EQ(qo::common::IsASCII(text), c.ascii);
        EXPECT_EQ(qo::common::IsValidUTF8(text), c.utf8);
      }
    }
  }
}

}  // namespace
