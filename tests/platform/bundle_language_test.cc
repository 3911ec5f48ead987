// SPDX-License-Identifier: MIT
// Which language's string tables a bundle uses, from the preferred languages set in-process
// or taken from the environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bundle_test_util.h"
#include "support/fresh_process.h"

namespace {

using bundle_test::ChosenLanguage;
using bundle_test::Localized;
using bundle_test::MakeBundle;

// A bundle whose table "T" says, in every language it has, the language's own tag.
class LanguageBundle {
 public:
  // Writes every table before making the bundle, so the first lookup already sees all the
  // languages. AddStrings stores each tag as the value of its own "Tag" key, which lets a plain
  // string lookup reveal the language that was used.
  explicit LanguageBundle(const std::vector<std::string>& languages) {
    for (const std::string& language : languages) {
      bundle_.AddStrings(language, "T", {{"Tag", language}});
    }
    ref_ = MakeBundle(bundle_.path());
  }
  ~LanguageBundle() { QoRelease(ref_); }
  QoBundleRef get() const { return ref_; }

 private:
  // Declared before ref_, and the destructor's body releases ref_ before members are destroyed, so
  // the directory object outlives the bundle made from it.
  qvn_test::TempBundle bundle_;
  QoBundleRef ref_ = nullptr;
};

// One row: the languages the bundle has, the preference string handed to the library, and the tag
// expected back. `chosen` need not be in `bundle_languages`.
struct SetLanguageCase {
  std::vector<std::string> bundle_languages;
  const char* preferred;
  const char* chosen;
};

// Preferences are tried in order, each as given and then with trailing subtags dropped, before the
// next one gets a turn. With tables en and zh, "zh-Hans-CN" finds no zh-Hans-CN or zh-Hans and
// settles on zh. "de-AT,fr" gives de although fr matches exactly, because de-AT shortened to de
// comes first. Case, spaces around a tag and the POSIX spelling make no difference.
TEST(BundleLanguage, FirstPreferredLanguageTheBundleHasAsGivenThenShorter) {
  const SetLanguageCase cases[] = {
      {{"en", "de"}, "de", "de"},
      {{"en", "de"}, "de-CH", "de"},
      {{"en", "de", "de-CH"}, "de-CH", "de-CH"},
      {{"en", "zh-Hans", "zh"}, "zh-Hans-CN", "zh-Hans"},
      {{"en", "zh"}, "zh-Hans-CN", "zh"},
      {{"en", "pt", "pt-BR"}, "pt-BR", "pt-BR"},
      {{"en", "de", "fr"}, "ja,fr-CA,de", "fr"},
      {{"en", "de", "fr"}, "de-AT,fr", "de"},
      {{"en", "de"}, " de , fr", "de"},
      {{"en", "de"}, "DE-at", "de"},
      {{"en", "de"}, "de_DE.UTF-8", "de"},
      {{"en", "de"}, "ja", "en"},
      {{"en", "de"}, "", "en"},
      {{"de", "fr"}, "ja", "en"},  // development language even when the bundle lacks it
  };
  for (const SetLanguageCase& test : cases) {
    SCOPED_TRACE(std::string("preferred \"") + test.preferred + "\"");
    LanguageBundle bundle(test.bundle_languages);
    // The preference belongs to the process, not to the bundle, so each row replaces the one
    // before it.
    QoSetupSetPreferredLanguages(test.preferred);
    EXPECT_EQ(ChosenLanguage(bundle.get()), test.chosen);
    // False just for the last row, where the bundle has de and fr but the choice is en. The lookup
    // then has no table to read and must return the caller's default, not a German or French
    // string.
    const bool has_chosen = std::find(test.bundle_languages.begin(), test.bundle_languages.end(),
                                      test.chosen) != test.bundle_languages.end();
    EXPECT_EQ(Localized(bundle.get(), "Tag", "default", "T"), has_chosen ? test.chosen : "default");
  }
}

// The language is settled for the bundle as a whole, not key by key: once de-CH has led to de, a
// key that de lacks is not sought in en.
TEST(BundleLanguage, KeyMissingInChosenLanguageGivesTheDefaultNotEnglish) {
  qvn_test::TempBundle dir;
  dir.AddStrings("en", "Main", {{"Present", "English present"}, {"Absent", "English absent"}});
  dir.AddStrings("de", "Main", {{"Present", "Deutsch vorhanden"}});
  dir.AddStrings("de", "Other", {});
  QoBundleRef bundle = MakeBundle(dir.path());
  QoSetupSetPreferredLanguages("de-CH");
  EXPECT_EQ(Localized(bundle, "Present", "default", "Main"), "Deutsch vorhanden");
  EXPECT_EQ(Localized(bundle, "Absent", "the default", "Main"), "the default");
  // A table the chosen language lacks has no keys, even though English has it.
  dir.AddStrings("en", "OnlyEnglish", {{"Key", "English"}});
  EXPECT_EQ(Localized(bundle, "Key", "the default", "OnlyEnglish"), "the default");
  QoRelease(bundle);
}

// Both lookups go through the same bundle object, so the choice cannot be fixed when a bundle is
// made or at its first lookup.
TEST(BundleLanguage, ChangingThePreferredLanguagesShowsAtTheNextLookup) {
  LanguageBundle bundle({"en", "de", "fr"});
  QoSetupSetPreferredLanguages("fr");
  EXPECT_EQ(Localized(bundle.get(), "Tag", "-", "T"), "fr");
  QoSetupSetPreferredLanguages("de");
  EXPECT_EQ(Localized(bundle.get(), "Tag", "-", "T"), "de");
}

// A null variable is unset, while "" is set but empty; the cases need both. `name` becomes part of
// the test's name, so it must be unique and made of characters GoogleTest accepts there.
struct EnvironmentCase {
  const char* name;
  const char* language;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  const char* chosen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnvironmentCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const EnvironmentCase& test, std::ostream* out) { *out << test.name; }

class BundleLanguageFromEnvironment : public testing::TestWithParam<EnvironmentCase> {};

// Null has to remove the variable, not leave it alone: the value inherited from whoever runs the
// tests would otherwise decide the case.
void SetOrClear(const char* variable, const char* value) {
  if (value != nullptr) {
    setenv(variable, value, 1);
  } else {
    unsetenv(variable);
  }
}

// Each case runs in a fresh process: the environment is read once, at the first lookup.
TEST_P(BundleLanguageFromEnvironment, FirstNonEmptyVariableDecides) {
  qvn_test::RunInFreshProcess([&] {
    const EnvironmentCase& test = GetParam();
    // All four variables are set before the first lookup, in order of precedence. For
    // EmptyLcAllSkipped, LANGUAGE and LC_ALL are empty, so LC_MESSAGES decides with ja_JP.eucJP
    // and LANG's fr_FR is not reached.
    SetOrClear("LANGUAGE", test.language);
    SetOrClear("LC_ALL", test.lc_all);
    SetOrClear("LC_MESSAGES", test.lc_messages);
    SetOrClear("LANG", test.lang);
    LanguageBundle bundle({"en", "de", "fr", "ja", "pt-BR"});
    EXPECT_EQ(ChosenLanguage(bundle.get()), test.chosen);
  });
}

// LANGUAGE holds a colon-separated list, from which an unknown entry is skipped: "xx:de" gives de.
// A C or POSIX locale counts as an answer, not as an empty setting: LC_ALL=C.UTF-8 gives en even
// though LANG says de_DE.
INSTANTIATE_TEST_SUITE_P(
    Variables, BundleLanguageFromEnvironment,
    testing::Values(
        EnvironmentCase{"LanguageList", "fr:de", "ja_JP.UTF-8", nullptr, "de_DE", "fr"},
        EnvironmentCase{"LanguageListSkipsUnknown", "xx:de", nullptr, nullptr, nullptr, "de"},
        EnvironmentCase{"LcAllPosixForm", nullptr, "de_DE.UTF-8", nullptr, "fr_FR", "de"},
        EnvironmentCase{"EmptyLcAllSkipped", "", "", "ja_JP.eucJP", "fr_FR", "ja"},
        EnvironmentCase{"LangWithRegionAndModifier", nullptr, nullptr, nullptr, "pt_BR.UTF-8@x",
                        "pt-BR"},
        EnvironmentCase{"LangRegionStripped", nullptr, nullptr, nullptr, "de_CH.UTF-8", "de"},
        EnvironmentCase{"CLocale", nullptr, nullptr, nullptr, "C", "en"},
        EnvironmentCase{"CUtf8Locale", nullptr, "C.UTF-8", nullptr, "de_DE", "en"},
        EnvironmentCase{"PosixLocale", nullptr, nullptr, "POSIX", "de_DE", "en"},
        EnvironmentCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, "en"}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

// `count` entries of `entry` joined by `separator`.
std::string Joined(const std::string& entry, size_t count, char separator) {
  std::string list;
  // Separators go between entries only, so the limit tests can count bytes: six entries of eight
  // letters make 6 * 8 + 5 = 53.
  for (size_t i = 0; i < count; ++i) list += (i == 0 ? "" : std::string(1, separator)) + entry;
  return list;
}

// A tag is at most 64 bytes (a longer one is skipped whole, never cut to a shorter form); a
// list at most 4 KiB and 32 entries (a longer one counts as no setting: the environment's
// languages apply).
TEST(BundleLanguage, OverlongTagsAreSkippedAndOverlongListsIgnored) {
  qvn_test::RunInFreshProcess([] {
    // Makes an ignored list recognizable: ja can come only from the environment, whereas a list
    // that was read but matched nothing would end in en.
    setenv("LANGUAGE", "ja", 1);
    LanguageBundle bundle({"en", "de", "fr", "ja"});
    const std::string tag_at_limit = "de-" + Joined("abcdefgh", 6, '-') + "-abcdefg";  // 64 bytes
    ASSERT_EQ(tag_at_limit.size(), 64u);
    const std::string hyphens = "de-" + Joined("x", 60000, '-');
    // Pairs on either side of each limit. 31 unknown tags plus fr are 32 entries and fr is found;
    // one more and the whole list is dropped. "fr," with 4093 spaces is 4096 bytes and counts,
    // with 4094 it does not. The last row stays under the list limit, so just its 4000-byte tag is
    // skipped.
    const struct {
      std::string preferred;
      const char* chosen;
    } cases[] = {
        {tag_at_limit + ",fr", "de"},
        {tag_at_limit + "x,fr", "fr"},
        {Joined("xx", 31, ',') + ",fr", "fr"},
        {Joined("xx", 32, ',') + ",fr", "ja"},
        {"fr," + std::string(4096 - 3, ' '), "fr"},
        {"fr," + std::string(4096 - 2, ' '), "ja"},
        {hyphens, "ja"},
        {hyphens.substr(0, 4000) + ",fr", "fr"},
    };
    for (const auto& test : cases) {
      SCOPED_TRACE(test.preferred.substr(0, 80));
      // Sets a valid preference first, so the ja rows also show that an overlong list clears the
      // earlier setting instead of leaving en in force.
      QoSetupSetPreferredLanguages("en");
      QoSetupSetPreferredLanguages(test.preferred.c_str());
      EXPECT_EQ(ChosenLanguage(bundle.get()), test.chosen);
    }
  });
}

// An environment variable past the bounds counts as unset: the next one decides.
TEST(BundleLanguage, OverlongLanguageVariableCountsAsUnset) {
  // The values break the tag and list size, the entry count and the list size in turn. Each starts
  // with de, so reading a shortened part of it would show up as de instead of LC_ALL's fr.
  for (const std::string& language :
       {"de-" + Joined("x", 60000, '-'), Joined("de", 33, ':'), "de" + std::string(4100, ' ')}) {
    qvn_test::RunInFreshProcess([&] {
      setenv("LANGUAGE", language.c_str(), 1);
      setenv("LC_ALL", "fr_FR.UTF-8", 1);
      LanguageBundle bundle({"en", "de", "fr"});
      EXPECT_EQ(ChosenLanguage(bundle.get()), "fr") << language.substr(0, 40);
    });
  }
}

TEST(BundleLanguage, SetLanguagesOverrideTheEnvironmentUntilCleared) {
  qvn_test::RunInFreshProcess([&] {
    setenv("LANGUAGE", "de", 1);
    LanguageBundle bundle({"en", "de", "fr"});
    QoSetupSetPreferredLanguages("fr");
    EXPECT_EQ(ChosenLanguage(bundle.get()), "fr");
    // Null hands the choice back to the environment, even though the first lookup happened while a
    // set preference was hiding it.
    QoSetupSetPreferredLanguages(nullptr);
    EXPECT_EQ(ChosenLanguage(bundle.get()), "de");
  });
}

}  // namespace
