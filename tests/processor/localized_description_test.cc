// SPDX-License-Identifier: MIT
// Translating a processor description through the processor string table, and the shipped
// "Processors" tables.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "processor/cpu_kind_table.h"
#include "processor_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn_test::MakeString;
using qvn_test::TempBundle;
using qvn_test::Text;

// Gives every test a small English table of its own. Its entries cover a plain hit, a hit after
// the suffix is cut, and a translation that reads "Unknown".
class LocalizedDescriptionTest : public testing::Test {
 protected:
  void SetUp() override {
    qvn_test::UseEnglishTextsAndNumbers();
    bundle_.AddStrings("en", "Processors",
                       {{"Quad-Core Intel Xeon", "Xeon, four cores"},
                        {"Dual-Core Intel Core i5", "Core i5, two cores"},
                        {"Retired Chip", "Unknown"},
                        {"", "(empty)"}});
    bundle_.Register();
  }
  // The answer for `description`, and whether it is the very object given.
  std::pair<std::string, bool> Translate(const std::string& description) {
    // Declared first and so destroyed last: the answer is held by this pool and must still be
    // alive when its text and address are read.
    qvn_test::PoolScope pool;
    QoStringRef given = MakeString(description);
    QoStringRef answer = QVN_GetLocalizedCPUDescriptionForCPUDescription(given);
    // The text is copied and the addresses are compared before the argument is released, so the
    // pair returned does not depend on either object.
    std::pair<std::string, bool> result{Text(answer), answer == given};
    QoRelease(given);
    return result;
  }
  // GoogleTest makes a new fixture object for each test, so this bundle lasts exactly as long as
  // one test.
  TempBundle bundle_;
};

// The whole description is looked up first. "Dual-Core Intel Core i5 Korvix" has no entry, but
// without " Korvix" it has one. The suffix must match in case, so "korvix" is not cut. When both
// lookups fail, the description comes back whole, suffix included, and as the same object.
TEST_F(LocalizedDescriptionTest, LooksUpTheDescriptionThenWithoutTheChipLineSuffix) {
  struct {
    const char* description;
    const char* expected;
    bool sameObject;
  } cases[] = {
      {"Quad-Core Intel Xeon", "Xeon, four cores", false},
      {"Some Processor", "Some Processor", true},
      {"Dual-Core Intel Core i5 Korvix", "Core i5, two cores", false},
      {"Mystery Korvix", "Mystery Korvix", true},  // the default, immutable, is shared
      {" Korvix", "(empty)", false},
      {"Quad-Core Intel Xeon korvix", "Quad-Core Intel Xeon korvix", true},
      {"Retired Chip", "Retired Chip", true},  // an entry reading "Unknown" counts as none
      {"Unknown", "Unknown", true},
  };
  for (const auto& c : cases) {
    auto [text, same] = Translate(c.description);
    EXPECT_EQ(text, c.expected) << c.description;
    EXPECT_EQ(same, c.sameObject) << c.description;
  }
}

// The argument comes back as the answer, with one more reference that the pool owns. The count is
// one higher while the pool is open and returns to its old value when it closes, so the caller
// releases its own reference and not the answer.
TEST_F(LocalizedDescriptionTest, ResultIsParkedAndTheArgumentStaysTheCallers) {
  QoStringRef given = MakeString("Some Processor");
  const int64_t retained = QoGetRetainCount(given);
  {
    qvn_test::PoolScope pool;
    EXPECT_EQ(QVN_GetLocalizedCPUDescriptionForCPUDescription(given), given);
    EXPECT_EQ(QoGetRetainCount(given), retained + 1);
  }
  EXPECT_EQ(QoGetRetainCount(given), retained);
  QoRelease(given);
}

// The largest count marks an object that is not counted, so this answer does not depend on the
// pool.
TEST_F(LocalizedDescriptionTest, NoDescriptionIsUnknown) {
  qvn_test::PoolScope pool;
  QoStringRef answer = QVN_GetLocalizedCPUDescriptionForCPUDescription(nullptr);
  EXPECT_EQ(Text(answer), "Unknown");
  EXPECT_EQ(QoGetRetainCount(answer), INT64_MAX);  // a constant
}

// The same description is translated when the fixture's bundle is registered. With no bundle the
// answer is "Unknown" and not the description itself, unlike a description that merely lacks an
// entry.
TEST(LocalizedDescriptionWithoutBundle, IsUnknown) {
  qvn_test::UseNoBundle();
  qvn_test::PoolScope pool;
  QoStringRef given = MakeString("Quad-Core Intel Xeon");
  EXPECT_EQ(Text(QVN_GetLocalizedCPUDescriptionForCPUDescription(given)), "Unknown");
  QoRelease(given);
}

// Compares the object as well as the text: each call must give the shared empty string, which the
// caller does not release.
TEST(LocalizedMarketingName, IsTheEmptyStringOnEveryCall) {
  qvn_test::UseNoBundle();
  for (int i = 0; i < 3; ++i) {
    QoStringRef name = QVN_GetLocalizedMarketingName();
    EXPECT_EQ(name, QoStringGetEmpty());
    EXPECT_EQ(Text(name), "");
  }
}

// The shipped tables translate the kinds where a language writes them differently.
TEST(ShippedProcessorsTable, TranslatesKindsPerLanguage) {
  qvn_test::UseShippedBundle();
  struct {
    const char* language;
    const char* kind;
    const char* expected;
  } cases[] = {
      {"en", "Unknown Intel Xeon", "Unknown Intel Xeon"},
      {"en", "Quad-Core Intel Core i7", "Quad-Core Intel Core i7"},
      {"de", "Unknown Intel Xeon", "Unbekannter Intel Xeon"},
      {"de", "Quad-Core Intel Core i7", "Quad-Core Intel Core i7"},
      {"fr", "Unknown Intel Xeon", "Intel Xeon inconnu"},
      {"fr", "6-Core Intel Xeon", "Intel Xeon 6 cœurs"},
      {"fr", "Quad-Core Intel Core i7", "Intel Core i7 quadricœur"},
      {"fr", "Intel Core 2 Duo", "Intel Core 2 Duo"},
      {"ja", "Quad-Core Intel Core i7", "クアッドコア Intel Core i7"},
      {"ja", "Unknown Intel Xeon", "不明な Intel Xeon"},
      {"ja", "Intel Core i5", "Intel Core i5"},
  };
  for (const auto& c : cases) {
    // The language changes between lookups in one process, so each lookup must use the table of
    // the language set last. "Unknown Intel Xeon" is asked for in all four languages to show this.
    QoSetupSetPreferredLanguages(c.language);
    qvn_test::PoolScope pool;
    QoStringRef kind = MakeString(c.kind);
    EXPECT_EQ(Text(QVN_GetLocalizedCPUDescriptionForCPUDescription(kind)), c.expected)
        << c.language << ": " << c.kind;
    QoRelease(kind);
  }
}

// Every key of a shipped "Processors" table is a kind the library makes, and no translation is
// empty or the no-entry text.
TEST(ShippedProcessorsTable, KeysAreKindsOfTheTable) {
  // A set, because several rows share a name: rows 9 and 13 are both "Quad-Core Intel Xeon".
  std::set<std::string> kinds;
  // Stops before the closing empty row, whose null name could not be made into a std::string.
  for (size_t i = 0; i < qvn::processor::kMajorMinorTypesRowCount; ++i) {
    kinds.insert(qvn::processor::gMajorMinorTypesTable[i].marketingName);
  }
  for (const char* language : {"en", "de", "fr", "ja"}) {
    const std::string path =
        std::string(QVN_TEST_SOURCE_DIR) + "/resources/strings/" + language + "/Processors.plist";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::stringstream content;
    content << file.rdbuf();
    const std::string bytes = content.str();
    QoTypeRef plist = QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    bytes.size(), nullptr);
    ASSERT_TRUE(plist != nullptr && QoIsDictionary(plist)) << path;
    // The callback is a plain function pointer, so its lambda cannot capture anything. This struct
    // carries the kinds and the language through the context pointer and has to last only for the
    // call below.
    struct Check {
      const std::set<std::string>* kinds;
      const char* language;
    } check{&kinds, language};
    QoDictionaryApplyFunction(
        plist,
        [](QoTypeRef key, QoTypeRef value, void* context) {
          auto* c = static_cast<Check*>(context);
          // A failed ASSERT returns from the lambda alone, so the other entries of the table are
          // still checked.
          ASSERT_TRUE(QoIsString(key) && QoIsString(value)) << c->language;
          EXPECT_TRUE(c->kinds->count(Text(key))) << c->language << ": " << Text(key);
          EXPECT_NE(Text(value), "") << c->language << ": " << Text(key);
          // A translation reading "Unknown" is treated as no entry, so the user would see the
          // untranslated description instead.
          EXPECT_NE(Text(value), "Unknown") << c->language << ": " << Text(key);
        },
        &check);
    QoRelease(plist);
  }
}

}  // namespace
