// SPDX-License-Identifier: MIT
// The type-checked printf-style expander.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "object_test_util.h"

using qotest::Owned;
using qotest::Text;

namespace {

// Checks how a format and an array of tagged arguments become a string, and when they give none.
// Small makers build the arguments, keeping tag and union member in step, and Expand returns an
// optional so that no string stays distinct from an empty one. One parameterized test runs the
// table of cases; the tests after it call the library directly where array bounds or the append
// target matter. Expansion is all or nothing: a missing argument, a wrong kind, a malformed
// conversion or too long an output gives no partial text.
QoFormatArg Int(int64_t value) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgInt;
  arg.value.i = value;
  return arg;
}
QoFormatArg Unsigned(uint64_t value) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgUnsigned;
  arg.value.u = value;
  return arg;
}
// The argument holds the bare pointer without retaining it, so the object must stay alive until
// the expansion is done.
QoFormatArg Object(QoTypeRef object) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgObject;
  arg.value.object = object;
  return arg;
}
// The text is not copied, so it must outlive the expansion. Null is allowed and is written as
// "(null)".
QoFormatArg CString(const char* text) {
  QoFormatArg arg{};
  arg.kind = kQoFormatArgCString;
  arg.value.cstring = text;
  return arg;
}

// nullopt when the expander yields no string.
std::optional<std::string> Expand(const char* format, const std::vector<QoFormatArg>& args) {
  Owned pattern(QoStringCreateWithCString(format, kQoStringEncodingUTF8));
  // An empty vector may hand over a null data pointer, always together with a count of 0.
  Owned result(QoStringCreateWithFormatArgs(pattern.get(), args.data(), args.size()));
  if (!result) return std::nullopt;
  return Text(result);
}

struct FormatCase {
  const char* format;
  std::vector<QoFormatArg> args;
  std::optional<std::string> expected;
};

// Names a failing case by its format, since the arguments are tagged unions with no readable form
// of their own.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.format << '"'; }

class FormatExpansion : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatExpansion, GivesTheExpectedText) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(Expand(c.format, c.args), c.expected) << c.format;
}

// These constants are never released here, so the case table can keep bare pointers to them.
QoStringRef Ghz() { return QoStringMakeConstant("2.66 GHz"); }
QoStringRef Xeon() { return QoStringMakeConstant("Quad-Core Intel Xeon"); }
const std::optional<std::string> kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatExpansion,
    ::testing::Values(
        FormatCase{"plain text", {}, "plain text"}, FormatCase{"100%% sure", {}, "100% sure"},
        FormatCase{"%d", {Int(-42)}, "-42"},
        FormatCase{"%i|%5d|%-5d|%05d", {Int(7), Int(-7), Int(7), Int(-7)}, "7|   -7|7    |-0007"},
        FormatCase{"%+d % d", {Int(3), Int(3)}, "+3  3"},
        FormatCase{"%d", {Int(INT64_MIN)}, "-9223372036854775808"},
        FormatCase{"%d", {Unsigned(4000000000u)}, "4000000000"},
        FormatCase{"%u", {Int(-1)}, "4294967295"}, FormatCase{"%02x", {Unsigned(0x5)}, "05"},
        FormatCase{"%02x", {Int(0xAB)}, "ab"}, FormatCase{"%02x", {Int(-1)}, "ffffffff"},
        FormatCase{"%lx", {Int(-1)}, "ffffffffffffffff"},
        FormatCase{"%X %#x %#o %o", {Int(255), Int(255), Int(8), Int(8)}, "FF 0xff 010 10"},
        FormatCase{"%.3d|%.0d|", {Int(5), Int(0)}, "005||"}, FormatCase{"%hhx", {Int(0x1FF)}, "ff"},
        FormatCase{"%c%c%c", {Int('O'), Int('K'), Unsigned('!')}, "OK!"},
        FormatCase{"%c", {Int(0xE9)}, "\xC3\xA9"},  // Latin-1 e-acute
        FormatCase{"%c", {Int(0xB5)}, "\xC2\xB5"},  // Latin-1 micro sign
        FormatCase{"%c", {Int(0x1F600)}, "\xF0\x9F\x98\x80"},
        FormatCase{"%c", {Int(0xD800)}, kNone},  // a surrogate is no character
        FormatCase{"%c", {Int(-1)}, kNone}, FormatCase{"%c", {Int(0x110000)}, kNone},
        FormatCase{"%s!", {CString("hello")}, "hello!"},
        FormatCase{"[%6s][%-6s][%.2s]",
                   {CString("ab"), CString("ab"), CString("abc")},
                   "[    ab][ab    ][ab]"},
        FormatCase{"%s", {CString(nullptr)}, "(null)"},
        FormatCase{"%@ %@", {Object(Ghz()), Object(Xeon())}, "2.66 GHz Quad-Core Intel Xeon"},
        FormatCase{"%@", {Object(nullptr)}, "(null)"}, FormatCase{"%.4@", {Object(Xeon())}, "Quad"},
        FormatCase{"%@", {Object(QoBooleanGetTrue())}, "true"},
        // Positional forms, in another order and repeated.
        FormatCase{"%2$@ %1$@", {Object(Ghz()), Object(Xeon())}, "Quad-Core Intel Xeon 2.66 GHz"},
        FormatCase{"%1$d x %2$@ (%1$d)", {Int(2), Object(Xeon())}, "2 x Quad-Core Intel Xeon (2)"},
        FormatCase{"%2$02x-%1$02x", {Int(1), Int(2)}, "02-01"},
        // Plain directives past the few a format usually has, next to "%%" and to text.
        FormatCase{"%d%%%@-%@|%d,%@",
                   {Int(1), Object(Ghz()), Object(Xeon()), Unsigned(5), Object(Ghz())},
                   "1%2.66 GHz-Quad-Core Intel Xeon|5,2.66 GHz"},
        FormatCase{"%%@ %1$@%1$@", {Object(Ghz())}, "%@ 2.66 GHz2.66 GHz"},
        // Missing arguments, kind mismatches and malformed conversions give no string.
        FormatCase{"%d %d", {Int(1)}, kNone},
        FormatCase{"%3$@", {Object(Ghz()), Object(Xeon())}, kNone},
        FormatCase{"%0$d", {Int(1)}, kNone}, FormatCase{"%@", {Int(1)}, kNone},
        FormatCase{"%d", {Object(Ghz())}, kNone}, FormatCase{"%s", {Object(Ghz())}, kNone},
        FormatCase{"%@", {CString("text")}, kNone}, FormatCase{"%c", {CString("x")}, kNone},
        FormatCase{"%f", {Int(1)}, kNone}, FormatCase{"%n", {Int(1)}, kNone},
        FormatCase{"%*d", {Int(3), Int(1)}, kNone}, FormatCase{"trailing %", {}, kNone},
        FormatCase{"trailing %-0", {Int(1)}, kNone}, FormatCase{"%99999d", {Int(1)}, kNone},
        FormatCase{"%d", {}, kNone}));

TEST(FormatExpansion, MissingArgumentIsNeverRead) {
  // Only one argument exists, in a heap block of exactly one: under ASan a read of a second
  // would be reported.
  std::vector<QoFormatArg> args{Int(1)};
  // The first conversion is valid, so expansion gets under way; the second must be refused by
  // comparing its position, 2, with the count, 1, before the entry is touched.
  Owned format(QoStringCreateWithCString("%1$d %2$@", kQoStringEncodingUTF8));
  EXPECT_EQ(QoStringCreateWithFormatArgs(format.get(), args.data(), 1), nullptr);
  // With a count of 0 the array may be null, so the count has to be checked before the pointer is
  // used.
  EXPECT_EQ(QoStringCreateWithFormatArgs(format.get(), nullptr, 0), nullptr);
}

TEST(FormatExpansion, ObjectOfOtherKindWritesItsDescription) {
  const uint8_t bytes[] = {2, 0, 0, 0};
  Owned data(QoDataCreate(bytes, sizeof bytes));
  auto text = Expand("%@", {Object(data.get())});
  ASSERT_TRUE(text);
  // The bytes appear in memory order: 2, 0, 0, 0 is written 02000000 and is not read as an
  // integer.
  EXPECT_EQ(*text, "<QoData>{length = 4, bytes = 0x02000000}");
}

// A format of only "%@" gives its string argument's text: an immutable string is itself, with
// one more reference (its text never changes); a mutable one is copied, so that a later change
// of it leaves the result alone.
TEST(FormatExpansion, AWholeStringArgumentIsSharedUnlessMutable) {
  Owned format(QoStringCreateWithCString("%@", kQoStringEncodingUTF8));
  Owned text(QoStringCreateWithCString("8-Core Halvern", kQoStringEncodingUTF8));
  std::vector<QoFormatArg> args{Object(text.get())};
  Owned shared(QoStringCreateWithFormatArgs(format.get(), args.data(), args.size()));
  EXPECT_EQ(shared.get(), text.get());
  EXPECT_EQ(QoGetRetainCount(text.get()), 2);

  Owned changing(QoStringCreateMutableCopy(text.get()));
  args = {Object(changing.get())};
  Owned copied(QoStringCreateWithFormatArgs(format.get(), args.data(), args.size()));
  ASSERT_TRUE(copied);
  EXPECT_NE(copied.get(), changing.get());
  Owned mark(QoStringCreateWithCString("!", kQoStringEncodingUTF8));
  QoStringAppend(changing.mut(), static_cast<QoStringRef>(mark.get()));
  EXPECT_EQ(Text(copied.get()), "8-Core Halvern");
}

// `piece` written `times` times over.
std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  // The longest format below is 8 characters times 262,144, or 2 MiB, so the space is taken once
  // instead of growing step by step.
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// One expansion is capped at 64 Ki UTF-16 units in all: reaching the cap is fine, passing it by
// padding, by plain text or by an argument's text makes no string (never an empty one), so the
// caller's fallback applies. A hostile translation of a speed format is refused at once.
TEST(FormatExpansion, OutputPastItsCapMakesNoString) {
  const std::vector<QoFormatArg> number{Int(2400)};
  // Sixteen fields of 4096 units make 65,536, exactly the cap. The explicit position lets one
  // argument serve every field.
  const std::string at_cap = Repeated("%1$4096d", 16);
  std::optional<std::string> full = Expand(at_cap.c_str(), number);
  ASSERT_TRUE(full);
  // The output is all ASCII, so its length in UTF-8 bytes equals its length in UTF-16 units.
  EXPECT_EQ(full->size(), 65536u);
  // The number is right-aligned: 4092 spaces come first, and 2400 fills the last four places of
  // the first field.
  EXPECT_EQ(full->substr(4092, 4), "2400");
  EXPECT_EQ(Expand((at_cap + "x").c_str(), number), std::nullopt);
  EXPECT_EQ(Expand(Repeated("%1$4096d", 17).c_str(), number), std::nullopt);
  // In full this would be 262,144 times 4096, or 2^30 units, so the expander has to stop at the
  // cap and not measure a finished result.
  EXPECT_EQ(Expand(Repeated("%1$4096d", 262144).c_str(), number), std::nullopt);
  EXPECT_EQ(Expand(Repeated("x", 65537).c_str(), {}), std::nullopt);
  EXPECT_TRUE(Expand(Repeated("x", 65536).c_str(), {}));
  // The cap applies to the expansion and not to making a string, so an argument can be as long as
  // the whole allowance.
  Owned long_text(QoStringCreateWithCString(Repeated("y", 65536).c_str(), kQoStringEncodingUTF8));
  EXPECT_TRUE(Expand("%@", {Object(long_text.get())}));
  // Literal text and argument text draw on the same allowance: 1 + 65,536 is one unit too many.
  EXPECT_EQ(Expand("z%@", {Object(long_text.get())}), std::nullopt);
}

TEST(FormatExpansion, AppendAddsTheExpansionOrNothing) {
  Owned text(QoStringCreateMutable());
  QoStringAppend(text.mut(), QoStringMakeConstant("RAM: "));
  std::vector<QoFormatArg> args{Int(16), Object(QoStringMakeConstant("GB"))};
  EXPECT_TRUE(QoStringAppendFormatArgs(text.mut(), QoStringMakeConstant("%d %@"), args.data(), 2));
  EXPECT_EQ(Text(text), "RAM: 16 GB");
  // The last %d has no argument, although the conversions before it could be written. The target
  // must stay untouched until the whole expansion has succeeded, or " 16 GB" would be left behind.
  EXPECT_FALSE(
      QoStringAppendFormatArgs(text.mut(), QoStringMakeConstant(" %d %@ %d"), args.data(), 2));
  EXPECT_EQ(Text(text), "RAM: 16 GB");
  // An immutable target is refused.
  EXPECT_FALSE(QoStringAppendFormatArgs(const_cast<QoMutableStringRef>(QoStringMakeConstant("k")),
                                        QoStringMakeConstant("%d"), args.data(), 1));
  EXPECT_EQ(Text(QoStringMakeConstant("k")), "k");
}

}  // namespace
