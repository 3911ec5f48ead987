// SPDX-License-Identifier: MIT
// Strings: validation on creation, UTF-16 lengths, constants, search, split, mutation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_test_util.h"

using qotest::Owned;
using qotest::Str;
using qotest::Text;

namespace {

// Checks how strings are created, counted, compared, searched, split and changed. The larger tests
// loop over tables of cases, with SCOPED_TRACE naming the row that failed. Lengths and ranges
// count UTF-16 units while text is compared as UTF-8 bytes, so an emoji counts as two units but
// four bytes. A refused creation gives null, and a search without a match gives location -1 and
// length 0.
struct BytesCase {
  const char* name;
  std::string bytes;
  QoStringEncoding encoding;
  bool valid;
  int64_t utf16_length;
};

TEST(ObjectString, CreationFromBytesValidatesTheEncoding) {
  // The refused UTF-8 rows each break one rule: C0 AF spells a slash in two bytes where one is
  // enough, ED A0 80 is the surrogate U+D800, F4 90 80 80 is U+110000, and E2 82 lacks its third
  // byte. Texts with a NUL give their size, since a std::string made from the bare literal would
  // stop there. The emoji literal is split before "b" because \x80b would be read as one longer
  // escape.
  const BytesCase cases[] = {
      {"ascii", "Mac-1234", kQoStringEncodingASCII, true, 8},
      {"ascii rejects high byte", "caf\xC3\xA9", kQoStringEncodingASCII, false, 0},
      {"utf8 two-byte", "caf\xC3\xA9", kQoStringEncodingUTF8, true, 4},
      {"utf8 non-BMP counts two units",
       "a\xF0\x9F\x98\x80"
       "b",
       kQoStringEncodingUTF8, true, 4},
      {"utf8 embedded NUL is a character", std::string("ab\0cd", 5), kQoStringEncodingUTF8, true,
       5},
      {"ascii embedded NUL", std::string("a\0", 2), kQoStringEncodingASCII, true, 2},
      {"utf8 overlong slash", "\xC0\xAF", kQoStringEncodingUTF8, false, 0},
      {"utf8 encoded surrogate", "\xED\xA0\x80", kQoStringEncodingUTF8, false, 0},
      {"utf8 beyond U+10FFFF", "\xF4\x90\x80\x80", kQoStringEncodingUTF8, false, 0},
      {"utf8 truncated sequence", "ab\xE2\x82", kQoStringEncodingUTF8, false, 0},
      {"utf8 lone continuation", "\x80", kQoStringEncodingUTF8, false, 0},
      {"empty", "", kQoStringEncodingUTF8, true, 0},
      {"unknown encoding", "abc", static_cast<QoStringEncoding>(3), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owned string(QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                         c.bytes.size(), c.encoding));
    ASSERT_EQ(static_cast<bool>(string), c.valid);
    // A refused row has no object, so there is nothing to measure or compare.
    if (!c.valid) continue;
    EXPECT_EQ(QoStringGetLength(string.get()), c.utf16_length);
    EXPECT_EQ(Text(string), c.bytes);  // the UTF-8 copy keeps every byte, NULs included
  }
}

TEST(ObjectString, CStringCreationStopsAtNulAndRejectsNull) {
  Owned string(QoStringCreateWithCString("TivStation18,3", kQoStringEncodingASCII));
  EXPECT_EQ(Text(string), "TivStation18,3");
  EXPECT_EQ(QoStringCreateWithCString(nullptr, kQoStringEncodingUTF8), nullptr);
  // Null bytes with a length of 3 are refused and not read.
  EXPECT_EQ(QoStringCreateWithBytes(nullptr, 3, kQoStringEncodingUTF8), nullptr);
}

TEST(ObjectString, ConstantIsInternedAndSurvivesAnyNumberOfReleases) {
  QoStringRef constant = QoStringMakeConstant("Unknown");
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(QoStringMakeConstant("Unknown"), constant);
  // One trailing space makes a different text and so a different constant.
  EXPECT_NE(QoStringMakeConstant("Unknown "), constant);
  // Taken after the constants exist, so that only the retains and releases below could change it.
  int64_t live = QoLiveObjectCount();
  for (int i = 0; i < 10000; ++i) QoRelease(constant);
  for (int i = 0; i < 10; ++i) QoRetain(constant);
  EXPECT_EQ(Text(constant), "Unknown");
  // A constant reports INT64_MAX as its count, and neither the 10000 releases nor the 10 retains
  // moved it.
  EXPECT_EQ(QoGetRetainCount(constant), INT64_MAX);
  EXPECT_EQ(QoLiveObjectCount(), live);
  EXPECT_EQ(QoStringGetLength(QoStringGetEmpty()), 0);
  EXPECT_EQ(QoStringGetEmpty(), QoStringMakeConstant(""));
}

TEST(ObjectString, RetainAndReleaseCountAndFree) {
  int64_t live = QoLiveObjectCount();
  QoStringRef string = QoStringCreateWithCString("x", kQoStringEncodingASCII);
  EXPECT_EQ(QoLiveObjectCount(), live + 1);
  EXPECT_EQ(QoRetain(string), string);
  EXPECT_EQ(QoGetRetainCount(string), 2);
  QoRelease(string);
  EXPECT_EQ(QoGetRetainCount(string), 1);
  QoRelease(string);
  // The count falls with the second release only, since the first still left one reference.
  EXPECT_EQ(QoLiveObjectCount(), live);
  // Null passes through both calls without harm, so callers need no check of their own.
  EXPECT_EQ(QoRetain(nullptr), nullptr);
  QoRelease(nullptr);
}

// A copy of an immutable string is that string, counted once more; a copy of a mutable one
// keeps the text it had, whatever the mutable string becomes.
TEST(ObjectString, CopyOfAnImmutableStringSharesItAndOfAMutableOneKeepsItsText) {
  Owned text = Str("Tiv Korvix");
  {
    Owned copy(QoStringCreateCopy(text.get()));
    EXPECT_EQ(copy.get(), text.get());
    EXPECT_EQ(QoGetRetainCount(text.get()), 2);
  }
  EXPECT_EQ(QoGetRetainCount(text.get()), 1);

  Owned changing(QoStringCreateMutableCopy(text.get()));
  Owned frozen(QoStringCreateCopy(changing.get()));
  EXPECT_NE(frozen.get(), changing.get());
  QoStringAppend(changing.mut(), text.get());
  EXPECT_EQ(Text(frozen), "Tiv Korvix");
  EXPECT_EQ(Text(changing), "Tiv KorvixTiv Korvix");
}

TEST(ObjectString, SubstringCountsUTF16UnitsAndRejectsOutsideRanges) {
  Owned string =
      Str("\xF0\x9F\x98\x80"
          "abc");  // U+1F600 then abc: 5 units
  ASSERT_EQ(QoStringGetLength(string.get()), 5);
  // The emoji takes units 0 and 1, so "abc" starts at 2.
  Owned tail(QoStringCreateWithSubstring(string.get(), QoRange{2, 3}));
  EXPECT_EQ(Text(tail), "abc");
  Owned emoji(QoStringCreateWithSubstring(string.get(), QoRange{0, 2}));
  EXPECT_EQ(Text(emoji), "\xF0\x9F\x98\x80");
  // 4 + 2 is 6, past the length of 5. The range is refused as a whole, not shortened to the one
  // unit that exists.
  EXPECT_EQ(QoStringCreateWithSubstring(string.get(), QoRange{4, 2}), nullptr);
  EXPECT_EQ(QoStringCreateWithSubstring(string.get(), QoRange{-1, 1}), nullptr);
  // 1 + INT64_MAX does not fit in an int64_t, so a bounds check that added the two first would
  // overflow. The range has to be refused all the same.
  EXPECT_EQ(QoStringCreateWithSubstring(string.get(), QoRange{1, INT64_MAX}), nullptr);
  // A location equal to the length is allowed for an empty range and gives an empty string, not
  // null.
  Owned empty(QoStringCreateWithSubstring(string.get(), QoRange{5, 0}));
  EXPECT_EQ(QoStringGetLength(empty.get()), 0);
}

TEST(ObjectString, EqualityPrefixAndSuffix) {
  Owned a = Str("Intel Core i7");
  Owned b = Str("Intel Core i7");
  Owned lower = Str("intel core i7");
  EXPECT_TRUE(QoStringEqual(a.get(), b.get()));
  EXPECT_TRUE(QoEqual(a.get(), b.get()));
  EXPECT_FALSE(QoStringEqual(a.get(), lower.get()));
  EXPECT_TRUE(QoStringHasPrefix(a.get(), QoStringMakeConstant("Intel")));
  EXPECT_FALSE(QoStringHasPrefix(a.get(), QoStringMakeConstant("intel")));
  EXPECT_TRUE(QoStringHasSuffix(a.get(), QoStringMakeConstant("i7")));
  // This suffix has 14 characters and the text 13, so the comparison must not reach back before
  // the text's start.
  EXPECT_FALSE(QoStringHasSuffix(a.get(), QoStringMakeConstant("Intel Core i7 ")));
  // Null is an accepted argument and equals no string.
  EXPECT_FALSE(QoStringEqual(a.get(), nullptr));
}

// The expected range is in units of the haystack, so under case folding its length can differ from
// the needle's.
struct FindCase {
  const char* haystack;
  const char* needle;
  QoCompareOptions options;
  QoRange expected;
};

TEST(ObjectString, FindExactAndCaseFolded) {
  // In "Große" the sharp s at unit 3 folds to "ss", so "SSE" covers two original units, {3, 2}.
  // The other way round, "straße" folds to seven letters and covers all seven of "STRASSE". The
  // characters [ and {, like @ and the backtick, differ by 0x20 just as the two cases of a letter
  // do, so folding by that bit alone would match them wrongly. An empty needle is not found, even
  // in a text that is not empty.
  const FindCase cases[] = {
      {"Intel(R) Core(TM) i7", "core", kQoCompareCaseInsensitive, {9, 4}},
      {"Intel(R) Core(TM) i7", "core", kQoCompareDefault, {-1, 0}},
      {"Intel(R) Core(TM) i7", "Core", kQoCompareDefault, {9, 4}},
      {"Quad-Core XEON", "xeon", kQoCompareCaseInsensitive, {10, 4}},
      // Full case folding: sharp s matches "ss", and the range covers the original text.
      {"Gro\xC3\x9F"
       "e",
       "SSE",
       kQoCompareCaseInsensitive,
       {3, 2}},
      {"STRASSE",
       "stra\xC3\x9F"
       "e",
       kQoCompareCaseInsensitive,
       {0, 7}},
      // A match must not begin inside one character's folding.
      {"\xC3\x9F", "s", kQoCompareCaseInsensitive, {-1, 0}},
      {"\xF0\x9F\x98\x80 ABC", "abc", kQoCompareCaseInsensitive, {3, 3}},
      // ASCII and other letters fold alike: the Kelvin sign is a k.
      {"\xE2\x84\xAA"
       "elvin",
       "KELVIN",
       kQoCompareCaseInsensitive,
       {0, 6}},
      {"abc", "", kQoCompareCaseInsensitive, {-1, 0}},
      {"", "a", kQoCompareDefault, {-1, 0}},
      // Plain ASCII: only letters fold, a match may end the text, none runs past it.
      {"2.66 GHZ", "ghz", kQoCompareCaseInsensitive, {5, 3}},
      {"GH", "ghz", kQoCompareCaseInsensitive, {-1, 0}},
      {"[x]", "{X}", kQoCompareCaseInsensitive, {-1, 0}},
      {"a@b", "A`B", kQoCompareCaseInsensitive, {-1, 0}},
      {"kelvin", "\xE2\x84\xAA", kQoCompareCaseInsensitive, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
    Owned haystack = Str(c.haystack);
    Owned needle = Str(c.needle);
    QoRange found = QoStringFind(haystack.get(), needle.get(), c.options);
    EXPECT_EQ(found.location, c.expected.location);
    EXPECT_EQ(found.length, c.expected.length);
  }
}

// The pieces are listed in order, with the empty ones included.
struct SplitCase {
  const char* text;
  const char* separator;
  std::vector<std::string> pieces;
};

TEST(ObjectString, SplitGivesOneMorePieceThanSeparators) {
  // ",a," has two separators and gives three pieces, the outer two empty. An empty text still
  // gives one piece, itself empty, and an empty separator splits nothing, so "abc" comes back
  // whole.
  const SplitCase cases[] = {
      {"DDR4,DDR4,DDR5", ",", {"DDR4", "DDR4", "DDR5"}},
      {",a,", ",", {"", "a", ""}},
      {"a--b--", "--", {"a", "b", ""}},
      {"nothing", ";", {"nothing"}},
      {"", ",", {""}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Owned text = Str(c.text);
    Owned separator = Str(c.separator);
    Owned pieces(QoStringCreateArrayBySeparatingStrings(text.get(), separator.get()));
    ASSERT_TRUE(QoIsArray(pieces.get()));
    // This is an ASSERT because the loop below indexes by the expected count.
    ASSERT_EQ(QoArrayGetCount(pieces.get()), c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(Text(QoArrayGetValueAtIndex(pieces.get(), i)), c.pieces[i]);
    }
  }
}

TEST(ObjectString, MutableCopyDeleteAndFindCharacterFromSet) {
  Owned model = Str("TivStation18,3");
  Owned mutable_model(QoStringCreateMutableCopy(model.get()));
  QoRange digit{};
  // "TivStation" has ten letters, so the first digit is at 10, and the four units from there are
  // "18,3".
  ASSERT_TRUE(QoStringFindCharacterFromSet(mutable_model.get(), QoStringMakeConstant("0123456789"),
                                           &digit));
  EXPECT_EQ(digit.location, 10);
  EXPECT_EQ(digit.length, 1);
  QoStringDelete(mutable_model.mut(), QoRange{digit.location, 4});
  EXPECT_EQ(Text(mutable_model), "TivStation");
  EXPECT_EQ(Text(model), "TivStation18,3");            // the source is untouched
  // 8 + 5 is 13 while the length is now 10. The two units that do exist in the range are kept as
  // well.
  QoStringDelete(mutable_model.mut(), QoRange{8, 5});  // reaches outside: no change
  EXPECT_EQ(Text(mutable_model), "TivStation");
  EXPECT_FALSE(
      QoStringFindCharacterFromSet(mutable_model.get(), QoStringMakeConstant("0123"), &digit));
  // A non-BMP character in the set matches itself as a whole, not its surrogate halves.
  Owned emoji_text = Str("x\xF0\x9F\x98\x80");
  ASSERT_TRUE(
      QoStringFindCharacterFromSet(emoji_text.get(), Str("\xF0\x9F\x98\x80").get(), &digit));
  EXPECT_EQ(digit.location, 1);
  EXPECT_EQ(digit.length, 2);
  // U+1F600 and U+1F601 share the high surrogate D83D, so a search by single units would find a
  // match here.
  EXPECT_FALSE(
      QoStringFindCharacterFromSet(emoji_text.get(), Str("\xF0\x9F\x98\x81").get(), &digit));
}

TEST(ObjectString, AppendChangesOnlyMutableStrings) {
  Owned text(QoStringCreateMutable());
  QoStringAppend(text.mut(), QoStringMakeConstant("16 GB"));
  QoStringAppend(text.mut(), QoStringMakeConstant(" \xE2\x80\x93 "));
  // Source and target are one object, so the append must not lose its source while the text grows.
  QoStringAppend(text.mut(), text.get());  // appending itself doubles the text
  EXPECT_EQ(Text(text), "16 GB \xE2\x80\x93 16 GB \xE2\x80\x93 ");
  // Each half is "16 GB" with 5 units and the spaced dash with 3, as the dash is one unit though
  // three bytes in UTF-8: 2 times 8 is 16.
  EXPECT_EQ(QoStringGetLength(text.get()), 16);
  // A constant is shared by every thread and must never change.
  QoStringRef constant = QoStringMakeConstant("fixed");
  // The casts only satisfy the compiler; the append and the delete must find out at run time that
  // their target may not change.
  QoStringAppend(const_cast<QoMutableStringRef>(constant), QoStringMakeConstant("!"));
  QoStringDelete(const_cast<QoMutableStringRef>(constant), QoRange{0, 1});
  EXPECT_EQ(Text(constant), "fixed");
}

// A string made of UTF-16 units (a substring, a changed mutable string) makes its UTF-8 form
// when first asked: the text's own bytes, followed by a zero byte, and made again after a change.
TEST(ObjectString, TheUTF8FormMadeOnRequestIsTheTextsOwnAndEndsInAZeroByte) {
  const std::string long_ascii(300, 'x');
  const struct {
    const char* what;
    std::string text;
    QoRange range;     // the substring taken
    std::string utf8;  // its UTF-8 form
  } cases[] = {
      {"ASCII", "2.66 GHz", {0, 8}, "2.66 GHz"},
      {"long ASCII", long_ascii, {0, 300}, long_ascii},
      {"two-, three- and four-byte forms",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       {0, 6},
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"half a surrogate pair", "a\xF0\x9F\x98\x80", {0, 2}, "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Owned whole = Str(c.text.c_str());
    Owned part(QoStringCreateWithSubstring(whole.get(), c.range));
    ASSERT_NE(part.get(), nullptr);
    const char* utf8 = QoStringGetUTF8(part.get());
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(std::string(utf8, QoStringGetUTF8Length(part.get())), c.utf8);
    EXPECT_EQ(utf8[c.utf8.size()], '\0');
    EXPECT_EQ(QoStringGetUTF8(part.get()), utf8) << "made once";
  }
  Owned changing(QoStringCreateMutable());
  QoStringAppend(changing.mut(), QoStringMakeConstant("GB"));
  EXPECT_EQ(Text(changing), "GB");
  QoStringAppend(changing.mut(), QoStringMakeConstant(" \xE2\x80\x93"));
  EXPECT_EQ(Text(changing), "GB \xE2\x80\x93");
  EXPECT_EQ(QoStringGetUTF8(changing.get())[QoStringGetUTF8Length(changing.get())], '\0');
}

}  // namespace
