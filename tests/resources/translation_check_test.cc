// SPDX-License-Identifier: MIT
// The translation check on a tiny bundle: each case plants one fault in otherwise good tables
// (or a change that is no fault) and expects exactly the problems it names, with file and key.
#include "resources/translation_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "qo/qo.h"
#include "support/case_name.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using translation_check::Absence;
using translation_check::CheckStringTables;
using translation_check::Describe;
using translation_check::Problem;
using translation_check::Rules;

// Each planted case writes good English and German tables to a temporary bundle, puts its own
// files over them, runs CheckStringTables on the strings folder and compares the file and key of
// each problem with the expected list. Two further tests use bundles of their own, one for the
// exact wording of a message and one for the absences file. The last test needs no bundle: it
// holds FormatConversions against the library's own expander, so that the two cannot come to
// disagree on its formats unnoticed.
const std::map<std::string, std::string> kEnglishMain = {
    {"Count", "%1$d x %2$@"}, {"Size", "%@ GB"}, {"Amount", "%d MB"}, {"Name", "Tiv Forge"}};
// The texts equal the English ones, so a case that changes one entry through With or Without
// differs from English in that entry alone.
const std::map<std::string, std::string> kGermanMain = {
    {"Count", "%1$d x %2$@"}, {"Size", "%@ GB"}, {"Amount", "%d MB"}, {"Name", "Tiv Forge"}};

// The kinds table is empty in English: its keys are the texts the library makes.
Rules FixtureRules() {
  Rules rules;
  rules.made_texts["Kinds"] = {"Quad-Core Chip", "Chip Pro"};
  // Both kinds are made texts, but this entry excuses "Chip Pro" in every language, so the good
  // German Kinds table needs "Quad-Core Chip" alone.
  rules.absences = {{"Kinds", "Chip Pro", {"*"}, "a brand name, written the same everywhere"}};
  rules.absences_file = "absences.json";
  return rules;
}

// Uses the same writer as TempBundle::AddStrings, so a planted table differs from a good one in
// its entries and not in its XML.
std::string Table(std::map<std::string, std::string> texts) {
  return qvn_test::PlistOfStrings(texts);
}

// Works on its own copy, so the shared tables stay unchanged and calls can be nested. An existing
// key gets the new text and an unknown one is added, which is how "Sise" ends up beside "Size".
std::map<std::string, std::string> With(std::map<std::string, std::string> texts,
                                        const std::string& key, const std::string& text) {
  texts[key] = text;
  return texts;
}

// Erasing a key that is not there changes nothing and raises no error, so a misspelt key here
// would plant no fault.
std::map<std::string, std::string> Without(std::map<std::string, std::string> texts,
                                           const std::string& key) {
  texts.erase(key);
  return texts;
}

struct PlantCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // written over the good fixture
  std::vector<std::string> removed;
  // Compared in order, so entries must be sorted by file and then key, as CheckStringTables
  // returns them: "Amount" before "Name".
  std::vector<std::pair<std::string, std::string>> expected;  // file, key
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the bytes of the struct.
void PrintTo(const PlantCase& test, std::ostream* out) { *out << test.name; }

// Problems as file and key, for comparing; the messages are checked for both below.
std::vector<std::pair<std::string, std::string>> Places(const std::vector<Problem>& problems) {
  std::vector<std::pair<std::string, std::string>> places;
  for (const Problem& p : problems) places.emplace_back(p.file, p.key);
  return places;
}

// Leaves the plist element open: a case appends its body and, where the XML is to be well formed,
// the closing tag. It must stay above kCases, which uses it during initialization.
const std::string kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// A written file replaces the whole table, so a case repeats the entries it does not mean to
// break. Against the English "%1$d x %2$@", the text "%1$@ x %2$d" swaps the kinds of arguments 1
// and 2 and is a fault, while "%2$@ (%1$d)" keeps them and passes. A file that cannot be read as a
// table is expected once, with an empty key and no further problems for the keys it then lacks. A
// malformed English text is expected at the English file only, not again at its German
// counterpart.
const PlantCase kCases[] = {
    {"GoodTables", {}, {}, {}},
    {"WrongConversion",
     {{"de/Main.plist", Table(With(kGermanMain, "Count", "%1$@ x %2$d"))}},
     {},
     {{"de/Main.plist", "Count"}}},
    {"MissingKey",
     {{"de/Main.plist", Table(Without(kGermanMain, "Size"))}},
     {},
     {{"de/Main.plist", "Size"}}},
    {"WrongConversionAndMissingKey",
     {{"de/Main.plist", Table(Without(With(kGermanMain, "Amount", "%@ MB"), "Name"))}},
     {},
     {{"de/Main.plist", "Amount"}, {"de/Main.plist", "Name"}}},
    {"ReorderedPositionally",
     {{"de/Main.plist", Table(With(kGermanMain, "Count", "%2$@ (%1$d)"))}},
     {},
     {}},
    {"SequenceWrittenPositionally",
     {{"de/Main.plist", Table(With(With(kGermanMain, "Amount", "%1$i MB"), "Size", "%1$@ GB"))}},
     {},
     {}},
    {"PercentSignWritten",
     {{"de/Main.plist", Table(With(kGermanMain, "Size", "%@ GB (100%%)"))}},
     {},
     {}},
    {"ConversionMissing",
     {{"de/Main.plist", Table(With(kGermanMain, "Count", "%2$@"))}},
     {},
     {{"de/Main.plist", "Count"}}},
    {"ConversionAdded",
     {{"de/Main.plist", Table(With(kGermanMain, "Name", "Tiv %@"))}},
     {},
     {{"de/Main.plist", "Name"}}},
    {"OtherIntegerConversion",
     {{"de/Main.plist", Table(With(kGermanMain, "Amount", "%x MB"))}},
     {},
     {{"de/Main.plist", "Amount"}}},
    {"MalformedFormat",
     {{"de/Main.plist", Table(With(kGermanMain, "Size", "%@ GB 100%"))}},
     {},
     {{"de/Main.plist", "Size"}}},
    {"UnknownConversion",
     {{"de/Main.plist", Table(With(kGermanMain, "Amount", "%f MB"))}},
     {},
     {{"de/Main.plist", "Amount"}}},
    {"MalformedEnglishFormat",
     {{"en/Main.plist", Table(With(kEnglishMain, "Size", "%@ GB %"))}},
     {},
     {{"en/Main.plist", "Size"}}},
    {"UnknownKey",
     {{"de/Main.plist", Table(With(kGermanMain, "Sise", "%@ GB"))}},
     {},
     {{"de/Main.plist", "Sise"}}},
    {"EmptyText",
     {{"de/Main.plist", Table(With(kGermanMain, "Name", ""))}},
     {},
     {{"de/Main.plist", "Name"}}},
    {"ValueNotAText",
     {{"de/Main.plist", kPlistHead + "<dict><key>Count</key><string>%1$d x %2$@</string>"
                                     "<key>Size</key><integer>3</integer>"
                                     "<key>Amount</key><string>%d MB</string>"
                                     "<key>Name</key><string>Tiv Forge</string></dict></plist>"}},
     {},
     {{"de/Main.plist", "Size"}}},
    {"InvalidUTF8",
     {{"de/Main.plist", Table(With(kGermanMain, "Name", "Tiv \xC3("))}},
     {},
     {{"de/Main.plist", ""}}},
    {"NotXML",
     {{"de/Main.plist", kPlistHead + "<dict><key>Count</key><string>x</dict>"}},
     {},
     {{"de/Main.plist", ""}}},
    {"TopLevelNotADictionary",
     {{"de/Main.plist", kPlistHead + "<array/></plist>"}},
     {},
     {{"de/Main.plist", ""}}},
    {"UnknownMadeText",
     {{"de/Kinds.plist",
       Table({{"Quad-Core Chip", "Vierkern-Chip"}, {"Octo-Core Chip", "Achtkern-Chip"}})}},
     {},
     {{"de/Kinds.plist", "Octo-Core Chip"}}},
    {"EnglishMadeTableWithUnknownKey",
     {{"en/Kinds.plist", Table({{"Chip X", "Chip X"}})}},
     {},
     {{"en/Kinds.plist", "Chip X"}}},
    {"MadeTextMissing",
     {{"de/Kinds.plist", Table({})}},
     {},
     {{"de/Kinds.plist", "Quad-Core Chip"}}},
    {"AbsentKeyGiven",
     {{"de/Kinds.plist", Table({{"Quad-Core Chip", "Vierkern-Chip"}, {"Chip Pro", "Chip Pro"}})}},
     {},
     {}},
    {"MadeConversionAdded",
     {{"de/Kinds.plist", Table({{"Quad-Core Chip", "%@-Chip"}})}},
     {},
     {{"de/Kinds.plist", "Quad-Core Chip"}}},
    {"TableMissing", {}, {"de/Main.plist"}, {{"de/Main.plist", ""}}},
    {"TableNotInEnglish",
     {{"de/Extra.plist", Table({{"Key", "Text"}})}},
     {},
     {{"de/Extra.plist", ""}}},
    {"NotAStringTable",
     {{"de/Main.strings", "\"Count\" = \"%1$d x %2$@\";"}},
     {},
     {{"de/Main.strings", ""}}},
    {"FolderNotALanguageTag",
     {{"de_DE/Main.plist", Table(kGermanMain)},
      {"de_DE/Kinds.plist", Table({{"Quad-Core Chip", "Vierkern-Chip"}})}},
     {},
     {{"de_DE/", ""}}},
    {"FileBesideTheLanguages", {{"notes.txt", "to do"}}, {}, {{"notes.txt", ""}}},
};

// The instantiated cases run as Plants/TranslationCheck, which keeps them apart from the plain
// tests below that use TranslationCheck as their suite name.
class TranslationCheck : public testing::TestWithParam<PlantCase> {};

TEST_P(TranslationCheck, FindsThePlantedFaultsOnly) {
  const PlantCase& test = GetParam();
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Main", kEnglishMain);
  bundle.AddStrings("en", "Kinds", {});
  bundle.AddStrings("de", "Main", kGermanMain);
  bundle.AddStrings("de", "Kinds", {{"Quad-Core Chip", "Vierkern-Chip"}});
  const fs::path strings = bundle.path() / "strings";
  for (const auto& [file, content] : test.files) {
    // Needed for folders the fixture lacks, such as de_DE; for one that exists it does nothing.
    fs::create_directories((strings / file).parent_path());
    // Opening truncates a good table of the same name. The stream is a temporary, closed at the
    // end of the statement, so the content is on disk before the check reads it.
    std::ofstream(strings / file, std::ios::binary) << content;
  }
  for (const std::string& file : test.removed) fs::remove(strings / file);

  const std::vector<Problem> problems = CheckStringTables(strings, FixtureRules());
  // The comparison is exact in number and order, so a fault reported twice or a follow-on fault
  // fails the case just as a missed one does.
  EXPECT_EQ(Places(problems), test.expected) << Describe(problems);
  for (const Problem& problem : problems) {
    const std::string message = Describe(problem);
    EXPECT_NE(message.find(problem.file), std::string::npos) << message;
    // A problem of the file as a whole has no key to look for. Otherwise the key must appear in
    // quotes, so a chance match inside another word does not count.
    if (!problem.key.empty()) {
      EXPECT_NE(message.find("\"" + problem.key + "\""), std::string::npos) << message;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plants, TranslationCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlantCase>& info) {
                           // GoogleTest takes only letters, digits and underscores here and needs
                           // each name to be unique, so names in kCases must keep to that.
                           return std::string(info.param.name);
                         });

TEST(TranslationCheck, WrongConversionMessageShowsBothFormats) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Main", {{"Count", "%1$d x %2$@"}});
  bundle.AddStrings("de", "Main", {{"Count", "%1$@ x %2$d"}});
  const std::vector<Problem> problems = CheckStringTables(bundle.path() / "strings", Rules());
  // Stops the test on any other count, since the next statement reads problems[0].
  ASSERT_EQ(problems.size(), 1u);
  // After each quoted format come its conversions in written order, each with its argument number.
  EXPECT_EQ(Describe(problems[0]),
            "de/Main.plist: key \"Count\": \"%1$@ x %2$d\" takes %1$@ %2$d where English "
            "\"%1$d x %2$@\" takes %1$d %2$@");
}

// The absences file: groups of keys with the languages they apply to and a reason; a group
// without a reason, or one naming a key its table lacks, is itself a fault.
TEST(TranslationCheck, AbsencesAreReadAndCheckedAgainstTheTables) {
  qvn_test::TempBundle bundle;
  bundle.AddStrings("en", "Main", {{"Name", "Tiv"}});
  // German lacks "Name", so a missing-key problem would turn up below if the absence read from the
  // file were not applied.
  bundle.AddStrings("de", "Main", {});
  qvn_test::ScratchDirectory scratch;
  const fs::path file = scratch.path() / "absences.json";
  // The first group is good, the second names a key that the table lacks, and the third has no
  // reason. The third yields no absence, which leaves two; the second is read like a good one and
  // shows as a fault once the tables are at hand.
  std::ofstream(file) << R"({"absences": [
      {"table": "Main", "languages": ["de"], "reason": "same in German", "keys": ["Name"]},
      {"table": "Main", "languages": ["*"], "reason": "gone", "keys": ["Nmae"]},
      {"table": "Main", "languages": ["*"], "keys": ["Name"]}]})";
  std::vector<Problem> problems;
  Rules rules;
  rules.absences = translation_check::ReadAbsences(file, problems);
  rules.absences_file = "absences.json";
  ASSERT_EQ(rules.absences.size(), 2u);
  EXPECT_EQ(rules.absences[0].key, "Name");
  EXPECT_EQ(rules.absences[0].languages, std::vector<std::string>{"de"});
  // Added after the problems from reading, so the missing reason is expected first and "Nmae"
  // second.
  for (const Problem& p : CheckStringTables(bundle.path() / "strings", rules)) {
    problems.push_back(p);
  }
  EXPECT_EQ(Places(problems), (std::vector<std::pair<std::string, std::string>>{
                                  {"absences.json", ""}, {"absences.json", "Nmae"}}))
      << Describe(problems);

  // Opening the same path again truncates it, so the reader now meets a file that is not JSON.
  // Clearing the problems lets the count below stand for this read alone.
  std::ofstream(file) << "{ not json";
  problems.clear();
  EXPECT_TRUE(translation_check::ReadAbsences(file, problems).empty());
  EXPECT_EQ(problems.size(), 1u);
}

// The check reads formats as the expander does: what it accepts, the expander expands with
// arguments of the kinds it read; what it refuses, the expander refuses whatever it is given.
TEST(FormatConversions, AgreeWithTheExpander) {
  const struct {
    const char* format;
    // Null marks a format that both sides must refuse; an empty text marks one that is accepted
    // and takes no argument. Flags, widths, precisions and length modifiers are left out: "%05ld"
    // in second place is %2$d.
    const char* conversions;
  } cases[] = {
      {"plain", ""},
      {"100%% of %d%%", "%1$d"},
      {"%d MHz", "%1$d"},
      {"%1$d x %2$@", "%1$d %2$@"},
      {"%2$@ x %1$d", "%2$@ %1$d"},
      {"%-5.2@|%05ld|%#x|%c|%s|%hhu|%i", "%1$@ %2$d %3$x %4$c %5$s %6$u %7$d"},
      {"%2$@ %@", "%2$@ %1$@"},  // a positional conversion does not advance the sequence
      {"%1$d (%1$d)", "%1$d %1$d"},
      {"%f", nullptr},
      {"%*d", nullptr},
      {"%0$d", nullptr},
      {"%99999d", nullptr},
      {"%.5000@", nullptr},
      {"%4097$d", nullptr},
      {"trailing %", nullptr},
      {"trailing %-0", nullptr},
      {"%\xC3\xA9", nullptr},
  };
  // Gives '@' an object, 's' a C string and the other conversions of the table an integer; 65 also
  // serves %c, as a printable character.
  auto argument_for = [](char conversion) {
    QoFormatArg arg{};
    if (conversion == '@') {
      arg.kind = kQoFormatArgObject;
      arg.value.object = QoStringMakeConstant("text");
    } else if (conversion == 's') {
      arg.kind = kQoFormatArgCString;
      arg.value.cstring = "text";
    } else {
      arg.kind = kQoFormatArgInt;
      arg.value.i = 65;
    }
    return arg;
  };
  // A null result counts as refusal. The expanded text is not looked at, only whether there is
  // one.
  auto expands = [](const char* format, const std::vector<QoFormatArg>& args) {
    QoStringRef pattern = QoStringCreateWithCString(format, kQoStringEncodingUTF8);
    QoStringRef result = QoStringCreateWithFormatArgs(pattern, args.data(), args.size());
    const bool made = result != nullptr;
    QoRelease(result);
    QoRelease(pattern);
    return made;
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.format);
    auto conversions = translation_check::FormatConversions(test.format);
    // Must stop the test on disagreement: the code below relies on a format with conversions
    // having a non-null expected text.
    ASSERT_EQ(conversions.has_value(), test.conversions != nullptr);
    if (!conversions) {
      // Refusal must not depend on the kind of argument, so the format is tried with eight
      // integers, then eight objects, then eight C strings.
      for (char kind : {'d', '@', 's'}) {
        EXPECT_FALSE(expands(test.format, std::vector<QoFormatArg>(8, argument_for(kind))));
      }
      continue;
    }
    std::string shown;
    size_t count = 0;
    for (const auto& c : *conversions) {
      // Writes each conversion in positional form, so sequential formats can be compared too: "%d
      // MHz" gives argument 1 and 'd', shown as "%1$d".
      shown += (shown.empty() ? "%" : " %") + std::to_string(c.argument) + "$" + c.conversion;
      // The highest argument number sizes the list, not the number of conversions: "%1$d (%1$d)"
      // has two conversions but takes one argument.
      count = std::max(count, c.argument);
    }
    EXPECT_EQ(shown, test.conversions);
    std::vector<QoFormatArg> args(count, argument_for('d'));
    // Arguments count from 1 and the vector from 0. For "%2$@ x %1$d" slot 1 becomes an object and
    // slot 0 an integer.
    for (const auto& c : *conversions) args[c.argument - 1] = argument_for(c.conversion);
    EXPECT_TRUE(expands(test.format, args));
  }
}

}  // namespace
