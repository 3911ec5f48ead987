// SPDX-License-Identifier: MIT
// Reading XML property lists: every value kind, and inputs that are not property lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/bundle_test_util.h"

namespace {

using namespace std::string_literals;

// Feeds XML text to QoPropertyListCreateWithBytes and checks either the value tree it builds or
// the error text it reports. Parse turns the error reference into a std::string and hands its
// caller an owned plist to release. Canonical chains Parse, Shape and the release, so a table of
// accepted inputs can be compared as plain strings. Rejected inputs are matched on a fragment of
// the message, and the live-object count around them shows whether a half-built tree was given
// back.
QoTypeRef Parse(const std::string& text, std::string* error = nullptr) {
  QoStringRef why = nullptr;
  // The length comes from the string's size, so a NUL byte inside the text reaches the reader
  // instead of ending the input.
  QoTypeRef plist = QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                                  text.size(), &why);
  // The text has to be copied out before `why` is released. A missing error becomes an empty
  // string, so a search for a message fragment fails cleanly.
  if (error != nullptr) *error = why != nullptr ? qvn_test::Text(why) : "";
  QoRelease(why);
  return plist;
}

// A value written compactly with its kind: string("a"), integer(7), real(2.5), true, false,
// data(00ff), [a, b] for arrays and {key: value} for dictionaries in their order.
std::string Shape(QoTypeRef value);

// Shape starts the text with '{' and no rendered value ends in that character, so a trailing '{'
// reliably marks the first entry. A second entry therefore turns "{b: true" into "{b: true, a:
// false".
void AppendEntry(QoTypeRef key, QoTypeRef value, void* context) {
  auto* text = static_cast<std::string*>(context);
  if (text->back() != '{') *text += ", ";
  *text += qvn_test::Text(key) + ": " + Shape(value);
}

// Recurses through arrays and, by way of AppendEntry, through dictionaries, so its stack use grows
// with the nesting of the value.
std::string Shape(QoTypeRef value) {
  if (QoIsString(value)) return "string(" + qvn_test::Text(value) + ")";
  if (QoIsBoolean(value)) return QoBooleanGetValue(value) ? "true" : "false";
  if (QoIsNumber(value)) {
    int64_t integer = 0;
    // A number that is not a float but does not fit int64_t falls through and is written as a
    // real.
    if (!QoNumberIsFloat(value) && QoNumberGetInt64(value, &integer)) {
      return "integer(" + std::to_string(integer) + ")";
    }
    // A default stream prints six significant digits, so -1e3 becomes "-1000" but longer fractions
    // are rounded. Exact doubles are compared in ValuesHaveTheirKindsAndExactValues instead.
    std::ostringstream real;
    real << QoNumberGetDouble(value);
    return "real(" + real.str() + ")";
  }
  if (QoIsData(value)) {
    std::string hex;
    // Room for two hex digits and the terminating NUL that snprintf writes.
    char digits[3];
    for (size_t i = 0; i < QoDataGetLength(value); ++i) {
      std::snprintf(digits, sizeof digits, "%02x", QoDataGetBytePtr(value)[i]);
      hex += digits;
    }
    return "data(" + hex + ")";
  }
  if (QoIsArray(value)) {
    std::string text = "[";
    for (size_t i = 0; i < QoArrayGetCount(value); ++i) {
      if (i > 0) text += ", ";
      text += Shape(QoArrayGetValueAtIndex(value, i));
    }
    return text + "]";
  }
  if (QoIsDictionary(value)) {
    std::string text = "{";
    // The address of `text` travels through the untyped context, and AppendEntry must cast it back
    // to exactly std::string*.
    QoDictionaryApplyFunction(value, AppendEntry, &text);
    return text + "}";
  }
  return "<other>";
}

// What `text` reads as, "<null>" when it is no property list.
std::string Canonical(const std::string& text) {
  QoTypeRef plist = Parse(text);
  if (plist == nullptr) return "<null>";
  // The shape is a separate string holding no reference into the plist, which is why the plist can
  // be released before returning.
  std::string shape = Shape(plist);
  QoRelease(plist);
  return shape;
}

struct ValueCase {
  const char* name;
  std::string input;
  std::string canonical;
};

// Two rows are worth tracing. The base64 text is split by blanks and line ends, yet "SGVs" and
// "bG8=" join to the five bytes 48656c6c6f. In the duplicate-key row, b keeps its first position
// while taking the later value, giving b: 2 before a.
TEST(PlistReader, ReadsEveryValueKind) {
  const ValueCase cases[] = {
      {"string", "<plist><string>a &amp; b</string></plist>", "string(a & b)"},
      {"string blanks kept", "<plist><string>  x\n</string></plist>", "string(  x\n)"},
      {"string cdata", "<plist><string><![CDATA[<b>]]></string></plist>", "string(<b>)"},
      {"empty string", "<plist><string/></plist>", "string()"},
      {"integer", "<plist><integer> -42 </integer></plist>", "integer(-42)"},
      {"integer plus", "<plist><integer>+7</integer></plist>", "integer(7)"},
      {"integer max", "<plist><integer>9223372036854775807</integer></plist>",
       "integer(9223372036854775807)"},
      {"integer min", "<plist><integer>-9223372036854775808</integer></plist>",
       "integer(-9223372036854775808)"},
      {"integer hex", "<plist><integer>0x1F</integer></plist>", "integer(31)"},
      {"real", "<plist><real>2.5</real></plist>", "real(2.5)"},
      {"real exponent", "<plist><real>-1e3</real></plist>", "real(-1000)"},
      {"true", "<plist><true/></plist>", "true"},
      {"false", "<plist><false/></plist>", "false"},
      {"data", "<plist><data>\n  SGVs\n  bG8=\n</data></plist>", "data(48656c6c6f)"},
      {"data unpadded", "<plist><data>SGk</data></plist>", "data(4869)"},
      {"empty data", "<plist><data></data></plist>", "data()"},
      {"array", "<plist><array>\n <integer>1</integer> <array/> </array></plist>",
       "[integer(1), []]"},
      {"dict keeps order, last duplicate wins",
       "<plist><dict><key>b</key><true/><key>a</key><false/><key>b</key><integer>2</integer>"
       "</dict></plist>",
       "{b: integer(2), a: false}"},
      {"bare value root", "<string>bare</string>", "string(bare)"},
      {"declaration, doctype, comments",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<!-- c -->\n"
       "<plist version=\"1.0\">\n<dict><!-- c --></dict>\n</plist>\n",
       "{}"},
      {"byte-order mark", "\xEF\xBB\xBF<plist><string>x</string></plist>", "string(x)"},
  };
  // All rows share one test, so the row name in the message tells which input failed, and EXPECT
  // lets the remaining rows run.
  for (const ValueCase& test : cases) {
    EXPECT_EQ(Canonical(test.input), test.canonical) << test.name;
  }
}

TEST(PlistReader, ValuesHaveTheirKindsAndExactValues) {
  QoTypeRef plist = Parse(
      "<plist><array><integer>-9223372036854775808</integer><real>0.1</real>"
      "<data>AP8=</data><string>不明</string></array></plist>");
  // ASSERT ends the test here, so the indexed reads below only run on an array of four elements.
  ASSERT_TRUE(QoIsArray(plist));
  ASSERT_EQ(QoArrayGetCount(plist), 4u);
  int64_t integer = 0;
  EXPECT_TRUE(QoNumberGetInt64(QoArrayGetValueAtIndex(plist, 0), &integer));
  EXPECT_EQ(integer, INT64_MIN);
  EXPECT_TRUE(QoNumberIsFloat(QoArrayGetValueAtIndex(plist, 1)));
  // Compared without tolerance: the reader must produce the same double the compiler makes of 0.1.
  EXPECT_EQ(QoNumberGetDouble(QoArrayGetValueAtIndex(plist, 1)), 0.1);
  // The element is borrowed from the array, so it gets no release of its own and is used only
  // before the plist is released.
  QoDataRef data = QoArrayGetValueAtIndex(plist, 2);
  ASSERT_EQ(QoDataGetLength(data), 2u);
  EXPECT_EQ(QoDataGetBytePtr(data)[0], 0x00);
  EXPECT_EQ(QoDataGetBytePtr(data)[1], 0xFF);
  EXPECT_EQ(qvn_test::Text(QoArrayGetValueAtIndex(plist, 3)), "不明");
  QoRelease(plist);
}

// The input is a std::string so that a literal with the s suffix keeps the bytes after an embedded
// NUL; a plain char pointer would cut the row short.
struct ErrorCase {
  const char* name;
  std::string input;
  const char* error_part;  // a part of the error text
};

// Several rows sit just past a limit. 9223372036854775808 is INT64_MAX plus one, and
// 0x8000000000000000 is the same number in hex. "QUJDR" leaves one base64 symbol after a full
// group of four, which carries 6 bits and cannot make a byte, whereas the accepted "SGk" has
// enough bits for two.
TEST(PlistReader, RejectsWhatIsNotAPropertyList) {
  const ErrorCase cases[] = {
      {"empty", "", "not XML"},
      {"garbage", "hello world", "not XML"},
      {"json", "{\"a\": 1}", "not XML"},
      {"binary plist", "bplist00\xd4\x01\x02\x03"s, "binary"},
      {"unclosed", "<plist><dict><key>a</key><string>b</string>", "not XML"},
      {"mismatched tags", "<plist><string>a</integer></plist>", "not XML"},
      {"empty plist", "<plist></plist>", "no value"},
      {"two values", "<plist><true/><false/></plist>", "more than one"},
      {"two roots", "<true/><false/>", "more than one"},
      {"stray text in array", "<plist><array>x<true/></array></plist>", "stray text"},
      {"unknown element", "<plist><float>1</float></plist>", "unknown element"},
      {"element in string", "<plist><string>a<b/></string></plist>", "element inside"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>", "without value"},
      {"value without key", "<plist><dict><string>a</string></dict></plist>", "without <key>"},
      {"bad utf-8", "<plist><string>\xC3\x28</string></plist>", "UTF-8"},
      {"overlong utf-8", "<plist><string>\xC0\xAF</string></plist>", "UTF-8"},
      {"surrogate utf-8", "<plist><string>\xED\xA0\x80</string></plist>", "UTF-8"},
      {"beyond U+10FFFF", "<plist><string>\xF4\x90\x80\x80</string></plist>", "UTF-8"},
      {"truncated utf-8", "<plist><string>\xE6\x97</string></plist>", "UTF-8"},
      {"nul byte", "<plist><string>a\0b</string></plist>"s, "UTF-8"},
      {"surrogate reference", "<plist><string>&#xD800;</string></plist>", "invalid text"},
      {"bad base64 character", "<plist><data>ab!c</data></plist>", "base64"},
      {"base64 single symbol", "<plist><data>QUJDR</data></plist>", "base64"},
      {"base64 data after padding", "<plist><data>QQ==QQ==</data></plist>", "base64"},
      {"base64 too much padding", "<plist><data>QQ===</data></plist>", "base64"},
      {"integer overflow", "<plist><integer>9223372036854775808</integer></plist>", "integer"},
      {"integer underflow", "<plist><integer>-9223372036854775809</integer></plist>", "integer"},
      {"hex overflow", "<plist><integer>0x8000000000000000</integer></plist>", "integer"},
      {"integer trailing text", "<plist><integer>12abc</integer></plist>", "integer"},
      {"integer empty", "<plist><integer></integer></plist>", "integer"},
      {"integer double sign", "<plist><integer>--1</integer></plist>", "integer"},
      {"real text", "<plist><real>1.5x</real></plist>", "real"},
      {"real out of range", "<plist><real>1e999</real></plist>", "real"},
      {"date", "<plist><date>2001-01-01T00:00:00Z</date></plist>", "unknown element <date>"},
      {"text in true", "<plist><true>yes</true></plist>", "boolean"},
  };
  for (const ErrorCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Taken before Parse, which releases the error string itself, so a higher count afterwards
    // points to objects left over from the failed read.
    const int64_t live = QoLiveObjectCount();
    std::string error;
    QoTypeRef plist = Parse(test.input, &error);
    EXPECT_EQ(plist, nullptr);
    // Matters only if the expectation above failed: a plist returned by mistake is released, so it
    // is not also reported as a leak.
    QoRelease(plist);
    EXPECT_NE(error.find(test.error_part), std::string::npos) << error;
    EXPECT_EQ(QoLiveObjectCount(), live);  // what was made before the error is released
  }
}

// Wraps `innermost` in `depth` arrays. An innermost container adds one more level, while <true/>
// adds none.
std::string Nested(size_t depth, const std::string& innermost) {
  std::string text = "<plist>";
  for (size_t i = 0; i < depth; ++i) text += "<array>";
  text += innermost;
  for (size_t i = 0; i < depth; ++i) text += "</array>";
  return text + "</plist>";
}

// Pins the limit from both sides: 512 arrays around a dict make 513 levels and fail, 511 arrays
// around a dict make exactly 512 and are read.
TEST(PlistReader, NestingIsLimitedTo512Levels) {
  std::string error;
  QoTypeRef deepest = Parse(Nested(512, "<dict/>"), &error);
  EXPECT_EQ(deepest, nullptr);  // 513 containers
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  QoTypeRef allowed = Parse(Nested(511, "<dict/>"));
  EXPECT_NE(allowed, nullptr);
  QoRelease(allowed);
}

// The first input is well formed, so it must fail on the depth limit. The second never closes its
// elements, and only the null result is checked, not which error is reported first. The count at
// the end covers both reads.
TEST(PlistReader, DeepNestingBombFailsWithoutExhaustingTheStack) {
  const int64_t live = QoLiveObjectCount();
  std::string error;
  EXPECT_EQ(Parse(Nested(100000, "<true/>"), &error), nullptr);
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  // Unclosed, too: the XML parser itself must not recurse either.
  std::string unclosed;
  // The key makes each following <dict> a proper value of the one around it, so nothing is wrong
  // with the input except its depth and its missing end.
  for (int i = 0; i < 100000; ++i) unclosed += "<dict><key>k</key>";
  EXPECT_EQ(Parse(unclosed), nullptr);
  EXPECT_EQ(QoLiveObjectCount(), live);
}

// Calls the reader directly, because Parse always passes an error slot that is already null and
// could show neither of these behaviours.
TEST(PlistReader, ErrorArgumentIsOptionalAndClearedOnSuccess) {
  const std::string text = "<plist><true/></plist>";
  // Starting from a non-null reference proves that a successful read writes null into the slot
  // rather than leaving it untouched.
  QoStringRef error = QoStringMakeConstant("stale");
  QoTypeRef plist = QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                                  text.size(), &error);
  // Compares pointers: <true/> must yield the shared object that QoBooleanGetTrue returns, not
  // merely a boolean equal to it.
  EXPECT_EQ(plist, QoBooleanGetTrue());
  EXPECT_EQ(error, nullptr);
  // A failing read with no error slot must still return null and must not write through the null
  // pointer.
  EXPECT_EQ(QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>("x"), 1, nullptr),
            nullptr);
  EXPECT_EQ(QoPropertyListCreateWithBytes(nullptr, 0, nullptr), nullptr);
}

}  // namespace
