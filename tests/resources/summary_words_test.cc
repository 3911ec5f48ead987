// SPDX-License-Identifier: MIT
// The summary's words against the Summary string tables the library ships with: the English
// table holds exactly the summary's words with their built-in English texts, and every language
// has each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qo/qo.h"
#include "summary/catalogue.h"
#include "summary/summary_words.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// Every word of the Summary table: the catalogue's labels and the other words.
std::vector<qvn::summary::SummaryWord> AllWords() {
  std::vector<qvn::summary::SummaryWord> words;
  for (const qvn::summary::CatalogueEntry& entry : qvn::summary::Catalogue())
    words.push_back(entry.label);
  for (const qvn::summary::SummaryWord& word : qvn::summary::kSummaryWords) words.push_back(word);
  return words;
}
using Texts = std::map<std::string, std::string>;

const fs::path kStrings = fs::path(QVN_TEST_SOURCE_DIR) / "resources" / "strings";

void CollectText(QoTypeRef key, QoTypeRef value, void* texts) {
  static_cast<Texts*>(texts)->emplace(
      qvn_test::Text(static_cast<QoStringRef>(key)),
      QoIsString(value) ? qvn_test::Text(static_cast<QoStringRef>(value)) : "<not a text>");
}

// The texts of one string table, read by the platform's property-list reader.
Texts ReadTable(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string content = bytes.str();
  QoTypeRef plist = QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>(content.data()),
                                                  content.size(), nullptr);
  Texts texts;
  if (plist != nullptr && QoIsDictionary(plist))
    QoDictionaryApplyFunction(plist, CollectText, &texts);
  QoRelease(plist);
  return texts;
}

TEST(SummaryWords, TheEnglishTableIsTheSummarysWords) {
  Texts built_in;
  for (const qvn::summary::SummaryWord& word : AllWords()) built_in[word.key] = word.english;
  EXPECT_EQ(ReadTable(kStrings / "en" / "Summary.plist"), built_in);
}

TEST(SummaryWords, EveryShippedLanguageHasEveryWord) {
  QoURLRef url = QoURLCreateWithFileSystemPath(QVN_TEST_BUNDLE_DIR, true);
  const QoStringRef missing = QoStringMakeConstant("\x01missing");
  for (const fs::directory_entry& folder : fs::directory_iterator(kStrings)) {
    const std::string language = folder.path().filename().string();
    QoSetupSetPreferredLanguages(language.c_str());
    QoBundleRef bundle = QoBundleCreateWithLocation(url);
    for (const qvn::summary::SummaryWord& word : AllWords()) {
      const std::string text = qvn_test::Take(QoBundleCopyLocalizedString(
          bundle, QoStringMakeConstant(word.key), missing, QoStringMakeConstant("Summary")));
      EXPECT_NE(text, "\x01missing") << language << ": " << word.key;
      EXPECT_FALSE(text.empty()) << language << ": " << word.key;
    }
    QoRelease(bundle);
  }
  QoSetupSetPreferredLanguages(nullptr);
  QoRelease(url);
}

}  // namespace
