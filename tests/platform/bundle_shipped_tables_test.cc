// SPDX-License-Identifier: MIT
// The main string tables shipped in resources/strings: every language has every key, and each
// translation asks for the same arguments as the English text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bundle_test_util.h"

namespace {

// Checks the string tables in the source tree in two ways. The first test parses each language's
// property list directly and holds it against the English list below; the second looks texts up
// through a bundle, so language choice and fallback are exercised as well. Conversions reduces a
// format to the arguments it asks for, so a translation may reword or reorder its text but may not
// change what the caller has to pass.
struct KeyDefault {
  const char* key;
  const char* english;
};

const KeyDefault kMainKeys[] = {
    {"MHzFormat", "%d MHz"},
    {"GHzFormat", "%@ GHz"},
    {"IntelSpeedAndTypeFormat", "%1$@ %2$@"},
    {"Intel1xCPUFormat", "%@"},
    {"Intel2xCPUFormat", "2 x %@"},
    {"Intel3xCPUFormat", "3 x %@"},
    {"Intel4xCPUFormat", "4 x %@"},
    {"IntelNxCPUFormat", "%1$d x %2$@"},
    {"UnknownCPUKind", "Unknown"},
    {"DecimalMB", "%d MB"},
    {"DecimalGB", "%@ GB"},
    {"DecimalTB", "%@ TB"},
    {"DecimalPB", "%@ PB"},
    {"DecimalEB", "%@ EB"},
    {"UnknownComputerModel", "Unknown"},
    {"NoSerialNumberFound", "NotFound"},
};

// The conversions of a format, each with its argument position, sorted by position.
std::vector<std::string> Conversions(const std::string& format) {
  // Only %d and %@, with or without a position, are recognized. A key whose format uses another
  // conversion or a width needs a wider pattern here, or that conversion is left out of the
  // comparison.
  static const std::regex kConversion("%(?:(\\d+)\\$)?([d@])");
  std::vector<std::pair<int, std::string>> found;
  int next = 1;
  for (auto it = std::sregex_iterator(format.begin(), format.end(), kConversion);
       it != std::sregex_iterator(); ++it) {
    // An explicit position is taken as it is, and unnumbered conversions count up from 1. So "%d x
    // %@" and "%2$@ x %1$d" both end as 1d, 2@ after sorting.
    int position = (*it)[1].matched ? std::stoi((*it)[1].str()) : next++;
    found.emplace_back(position, (*it)[2].str());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> conversions;
  for (const auto& [position, kind] : found) conversions.push_back(std::to_string(position) + kind);
  return conversions;
}

// The caller owns the result. A file that cannot be opened leaves the text empty, so the caller's
// dictionary check has to catch a missing table.
QoTypeRef ReadTable(const std::string& language) {
  std::ifstream file(
      std::string(QVN_TEST_SOURCE_DIR) + "/resources/strings/" + language + "/Quorvane.plist",
      std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  return QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                       nullptr);
}

TEST(ShippedStringTables, EveryLanguageHasEveryKeyWithTheSameArguments) {
  for (const char* language : {"en", "de", "fr", "ja"}) {
    SCOPED_TRACE(language);
    QoTypeRef table = ReadTable(language);
    ASSERT_TRUE(QoIsDictionary(table));
    for (const KeyDefault& entry : kMainKeys) {
      SCOPED_TRACE(entry.key);
      // The text is not released here and is used only while the table is still held.
      QoTypeRef text = QoDictionaryGetValue(table, QoStringMakeConstant(entry.key));
      ASSERT_TRUE(QoIsString(text));
      // English must match the list word for word; the other languages are compared by arguments
      // alone.
      if (std::string(language) == "en") {
        EXPECT_EQ(qvn_test::Text(text), entry.english);
      }
      EXPECT_EQ(Conversions(qvn_test::Text(text)), Conversions(entry.english));
    }
    QoRelease(table);
  }
}

TEST(ShippedStringTables, TranslationsAreFoundThroughABundle) {
  QoBundleRef bundle = bundle_test::MakeBundle(std::string(QVN_TEST_SOURCE_DIR) + "/resources");
  ASSERT_NE(bundle, nullptr);
  const struct {
    const char* language;
    const char* unknown;
    const char* gigabytes;
  } cases[] = {{"de-DE", "Unbekannt", "%@ GB"},
               {"fr-CA", "Inconnu", "%@ Go"},
               {"ja", "不明", "%@ GB"},
               {"eo", "Unknown", "%@ GB"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.language);
    // The language changes while the bundle stays the same, so the choice must not be fixed when
    // the bundle is made.
    QoSetupSetPreferredLanguages(test.language);
    // The default is "-", so an "Unknown" for eo can only have come from a table and not from the
    // caller's default.
    EXPECT_EQ(bundle_test::Localized(bundle, "UnknownComputerModel", "-", "Quorvane"),
              test.unknown);
    EXPECT_EQ(bundle_test::Localized(bundle, "DecimalGB", "-", "Quorvane"), test.gigabytes);
  }
  QoRelease(bundle);
}

}  // namespace
