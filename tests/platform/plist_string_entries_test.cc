// SPDX-License-Identifier: MIT
// A string table's entries read from a property list: exactly the string values the whole list's
// top dictionary holds, and nothing from a list the whole reading refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bundle/plist_reader.h"
#include "object/string_object.h"
#include "qo/qo.h"

namespace {

using namespace std::string_literals;
using Texts = std::map<std::string, std::string>;

void CollectString(QoTypeRef key, QoTypeRef value, void* context) {
  if (!QoIsString(value)) return;
  (*static_cast<Texts*>(context))[std::string(qo::object::TextOf(key))] =
      std::string(qo::object::TextOf(value));
}

// What a reading of the whole list gives a string table.
Texts FromWholeList(const std::string& bytes) {
  Texts texts;
  QoTypeRef plist = qo::bundle::ReadPropertyList(bytes, nullptr);
  if (plist != nullptr && QoIsDictionary(plist)) {
    QoDictionaryApplyFunction(plist, CollectString, &texts);
  }
  QoRelease(plist);
  return texts;
}

Texts FromEntries(const std::string& bytes) {
  Texts texts;
  for (const auto& [key, text] : qo::bundle::ReadStringEntries(bytes, nullptr)) {
    texts[key] = std::string(qo::object::TextOf(text.get()));
  }
  return texts;
}

std::string Plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

std::string Nested(const std::string& container, size_t depth, const std::string& inner) {
  std::string text = inner;
  for (size_t i = 0; i < depth; ++i) text = "<" + container + ">" + text + "</" + container + ">";
  return text;
}

TEST(PlistStringEntries, AreTheStringsOfTheWholeListsTopDictionary) {
  const std::string deep_ok = Nested("array", qo::bundle::kMaxPropertyListDepth - 1, "");
  const std::string too_deep = Nested("array", qo::bundle::kMaxPropertyListDepth, "");
  const struct {
    const char* what;
    std::string bytes;
    bool any;  // the table has entries
  } cases[] = {
      {"strings",
       Plist("<dict><key>A</key><string>a</string><key>B</key><string>b</string></dict>"), true},
      {"a key given twice: its last value",
       Plist("<dict><key>A</key><string>1</string><key>A</key><string>2</string></dict>"), true},
      {"a string then another kind under one key",
       Plist("<dict><key>A</key><string>1</string><key>A</key><integer>2</integer>"
             "<key>B</key><string>b</string></dict>"),
       true},
      {"other kinds beside strings",
       Plist("<dict><key>N</key><integer>7</integer><key>D</key><data>AP8=</data>"
             "<key>T</key><true/><key>S</key><string>s</string>"
             "<key>Arr</key><array><string>x</string></array>"
             "<key>Sub</key><dict><key>in</key><string>y</string></dict></dict>"),
       true},
      {"blank text, CDATA and an empty string",
       Plist("\n <dict>\n  <key>A</key>\n  <string><![CDATA[<a>]]></string>\n"
             "  <key>E</key><string/>\n </dict>\n"),
       true},
      {"without the plist element", "<dict><key>A</key><string>a</string></dict>", true},
      {"nested as deep as allowed",
       Plist("<dict><key>A</key><string>a</string><key>Deep</key>" + deep_ok + "</dict>"), true},
      {"nested too deeply",
       Plist("<dict><key>A</key><string>a</string><key>Deep</key>" + too_deep + "</dict>"), false},
      {"a malformed value of another kind",
       Plist("<dict><key>A</key><string>a</string><key>N</key><integer>x</integer></dict>"), false},
      {"bad base64", Plist("<dict><key>A</key><string>a</string><key>D</key><data>!</data></dict>"),
       false},
      {"an element inside a string", Plist("<dict><key>A</key><string>a<b/></string></dict>"),
       false},
      {"a value without a key", Plist("<dict><string>a</string></dict>"), false},
      {"a key without a value", Plist("<dict><key>A</key></dict>"), false},
      {"a key as a value", Plist("<dict><key>A</key><key>B</key></dict>"), false},
      {"stray text", Plist("<dict>text<key>A</key><string>a</string></dict>"), false},
      {"two top values", Plist("<dict/><dict/>"), false},
      {"an array on top", Plist("<array><string>a</string></array>"), false},
      {"a string on top", Plist("<string>a</string>"), false},
      {"an unknown element", Plist("<dict><key>A</key><stringy>a</stringy></dict>"), false},
      {"ill-formed UTF-8", Plist("<dict><key>A</key><string>\xC3</string></dict>"), false},
      {"a NUL byte", Plist("<dict><key>A</key><string>a\0b</string></dict>"s), false},
      {"binary", "bplist00\x01\x02"s, false},
      {"not XML", "<dict><key>A</key>", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Texts whole = FromWholeList(c.bytes);
    EXPECT_EQ(FromEntries(c.bytes), whole);
    EXPECT_EQ(!whole.empty(), c.any);
  }
  EXPECT_EQ(FromEntries(cases[1].bytes), (Texts{{"A", "2"}}));
  EXPECT_EQ(FromEntries(cases[2].bytes), (Texts{{"B", "b"}}));
}

TEST(PlistStringEntries, SayWhyAListCannotBeRead) {
  std::string error;
  EXPECT_TRUE(qo::bundle::ReadStringEntries(Plist("<dict><key>A</key></dict>"), &error).empty());
  EXPECT_NE(error.find("<key> without value"), std::string::npos) << error;
}

}  // namespace
