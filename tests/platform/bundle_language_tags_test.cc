// SPDX-License-Identifier: MIT
// Locale settings as people have them (POSIX names with codeset and modifier, retired codes,
// regions that imply a script) find the language tags the library ships.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bundle_test_util.h"
#include "support/case_name.h"

namespace {

using bundle_test::ChosenLanguage;
using bundle_test::MakeBundle;

// The tags of the shipped string tables.
const std::vector<std::string> kShippedTags = {
    "en", "ar", "bg",      "ca", "cs", "da", "de",    "el", "es",      "et",
    "fi", "fr", "he",      "hi", "hr", "hu", "id",    "it", "ja",      "ko",
    "lt", "lv", "nb",      "nl", "pl", "pt", "pt-BR", "ro", "ru",      "sk",
    "sl", "sr", "sr-Latn", "sv", "th", "tr", "uk",    "vi", "zh-Hans", "zh-Hant"};

// A bundle holding one table "T" in each of `languages`.
class TagsBundle {
 public:
  explicit TagsBundle(const std::vector<std::string>& languages) {
    for (const std::string& language : languages)
      dir_.AddStrings(language, "T", {{"Tag", language}});
    ref_ = MakeBundle(dir_.path());
  }
  ~TagsBundle() { QoRelease(ref_); }
  TagsBundle(const TagsBundle&) = delete;
  TagsBundle& operator=(const TagsBundle&) = delete;
  QoBundleRef get() const { return ref_; }

 private:
  qvn_test::TempBundle dir_;
  QoBundleRef ref_ = nullptr;
};

struct SettingCase {
  const char* setting;  // as QoSetupSetPreferredLanguages takes it, comma-separated
  const char* chosen;
};

const SettingCase kShippedTagCases[] = {
    {"zh_CN.UTF-8", "zh-Hans"},
    {"zh_SG", "zh-Hans"},
    {"zh", "zh-Hans"},
    {"zh_TW.UTF-8", "zh-Hant"},
    {"zh_HK", "zh-Hant"},
    {"zh_MO", "zh-Hant"},
    {"zh-Hant-TW", "zh-Hant"},
    {"zh-Hans-HK", "zh-Hans"},  // a stated script wins over the region's usual one
    {"pt_BR.UTF-8", "pt-BR"},
    {"pt_PT.UTF-8", "pt"},
    {"pt_AO", "pt"},
    {"nb_NO.UTF-8", "nb"},
    {"no_NO", "nb"},
    {"nn_NO.UTF-8", "nb"},
    {"nn_NO,de", "nb"},  // a Nynorsk reader reads Bokmål before the next language
    {"sr_RS.UTF-8", "sr"},
    {"sr_RS.UTF-8@latin", "sr-Latn"},
    {"sr_RS@latin", "sr-Latn"},
    {"sr@latin", "sr-Latn"},
    {"sr-Latn-RS", "sr-Latn"},
    {"sr_ME", "sr-Latn"},  // written in Latin script in Montenegro
    {"sr-Cyrl-ME", "sr"},
    {"sh", "sr-Latn"},
    {"iw_IL.UTF-8", "he"},
    {"iw", "he"},
    {"he_IL", "he"},
    {"in_ID", "id"},
    {"de_DE.UTF-8", "de"},
    {"de_CH.ISO-8859-1@euro", "de"},
    {"ca_ES.UTF-8@valencia", "ca"},
    {"es_MX", "es"},
    {"ja_JP.eucJP", "ja"},
    {"en_US.UTF-8", "en"},
    {"C.UTF-8", "en"},
    {"ga_IE,uk_UA", "uk"},
    {"ga_IE", "en"},
};

class ShippedTagChoice : public testing::TestWithParam<SettingCase> {};

TEST_P(ShippedTagChoice, SettingFindsTheTable) {
  TagsBundle bundle(kShippedTags);
  QoSetupSetPreferredLanguages(GetParam().setting);
  EXPECT_EQ(ChosenLanguage(bundle.get()), GetParam().chosen);
  EXPECT_EQ(bundle_test::Localized(bundle.get(), "Tag", "-", "T"), GetParam().chosen);
  QoSetupSetPreferredLanguages(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Settings, ShippedTagChoice, testing::ValuesIn(kShippedTagCases),
                         [](const testing::TestParamInfo<SettingCase>& info) {
                           return qvn_test::UniqueCaseName(
                               kShippedTagCases, info.index,
                               [](const SettingCase& c) { return std::string(c.setting); });
                         });

// The forms a setting implies come after the forms it states and before the bare language.
TEST(LanguageTagForms, ImpliedScriptComesBetweenTheStatedFormsAndTheBareLanguage) {
  const struct {
    std::vector<std::string> bundle_languages;
    const char* setting;
    const char* chosen;
  } cases[] = {
      {{"en", "zh", "zh-Hant"}, "zh_TW", "zh-Hant"},
      {{"en", "zh", "zh-Hant"}, "zh_CN", "zh"},
      {{"en", "zh", "zh-Hans"}, "zh", "zh"},  // as given first
      {{"en", "zh-TW", "zh-Hant"}, "zh_TW", "zh-TW"},
      {{"en", "sr", "sr-RS"}, "sr_RS@latin", "sr"},  // the modifier rules out the Cyrillic sr-RS
      {{"en", "he", "iw"}, "iw", "iw"},
      {{"en", "nb", "nn"}, "nn_NO", "nn"},
      {{"en", "zh-Hant"}, "zh_CN", "en"},  // never the other script
      {{"en", "sr-Latn"}, "sr_RS", "en"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.setting);
    TagsBundle bundle(test.bundle_languages);
    QoSetupSetPreferredLanguages(test.setting);
    EXPECT_EQ(ChosenLanguage(bundle.get()), test.chosen);
  }
  QoSetupSetPreferredLanguages(nullptr);
}

}  // namespace
