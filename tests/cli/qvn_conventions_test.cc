// SPDX-License-Identifier: MIT
// The tool's conventions: help for each command, the functions listed with their arguments, a
// warning for a language the bundle does not ship. (-J before the command: qvn_output_test.cc.)
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/qvn_runner.h"

namespace {

using qvn_test::QvnRun;

// The QVN_ functions include/quorvane.h declares.
std::multiset<std::string> HeaderFunctions() {
  std::ifstream header(std::string(QVN_TEST_SOURCE_DIR) + "/include/quorvane.h");
  const std::string text((std::istreambuf_iterator<char>(header)),
                         std::istreambuf_iterator<char>());
  const std::regex declaration(R"((QVN_[A-Za-z]+)\()");
  std::multiset<std::string> names;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), declaration);
       match != std::sregex_iterator(); ++match) {
    names.insert((*match)[1]);
  }
  return names;
}

TEST(QvnConventions, EachCommandPrintsItsOwnUsage) {
  const struct {
    const char* words;
    const char* usage;  // the first line
  } cases[] = {
      {"info --help", "usage: qvn [GLOBAL OPTIONS] info "},
      {"info -J -h", "usage: qvn [GLOBAL OPTIONS] info "},
      {"call --help", "usage: qvn [GLOBAL OPTIONS] call "},
      {"call --repeat 5 -h", "usage: qvn [GLOBAL OPTIONS] call "},
      {"--machine /nonexistent.json dump-profile --help",
       "usage: qvn [GLOBAL OPTIONS] dump-profile"},
  };
  for (const auto& c : cases) {
    const QvnRun run = qvn_test::RunQvn(c.words);
    EXPECT_EQ(run.status, 0) << c.words;
    EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << c.words << ":\n" << run.out;
    EXPECT_EQ(run.out.find("dump-profile\n       qvn"), std::string::npos) << "not the whole usage";
  }
  // After the function, "--help" is a string argument like any other.
  const QvnRun argument =
      qvn_test::RunQvn("--language en call QVN_GetLocalizedCPUDescriptionForCPUDescription --help");
  EXPECT_EQ(argument.status, 0);
  EXPECT_EQ(argument.out, "--help\n");
}

TEST(QvnConventions, HelpListsEachFunctionWithItsArguments) {
  const QvnRun run = qvn_test::RunQvn("--help");
  ASSERT_EQ(run.status, 0);
  const struct {
    const char* function;
    const char* arguments;
  } cases[] = {
      {"QVN_BusSpeedInHz", ""},
      {"QVN_CopyBusSpeedDescription", " uint32"},
      {"QVN_CopyCPUKind", " bool"},
      {"QVN_CopyCPUDescription", " int32 uint32 [string]"},
      {"QVN_GetLocalizedCPUDescriptionForCPUDescription", " string"},
      {"QVN_CopyRAMDescription", " uint64"},
      {"QVN_IsPlatformFeatureEnabled", " uint32"},
  };
  for (const auto& c : cases) {
    const std::string line = std::string("\n  ") + c.function + c.arguments + "\n";
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
  }
  // Every function the header declares is listed once, and no other.
  std::multiset<std::string> listed;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  QVN_", 0) == 0) listed.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_EQ(listed, HeaderFunctions());
}

TEST(QvnConventions, ALanguageThatIsNotShippedGetsOneWarning) {
  const struct {
    const char* options;
    const char* warning;  // the whole of standard error
  } cases[] = {
      {"--language xx", "qvn: language xx is not shipped; using en instead\n"},
      {"--language xx-YY,zz", "qvn: language xx-YY,zz is not shipped; using en instead\n"},
      {"--language de", ""},
      {"--language fr-CA", ""},  // fr is shipped
      {"--language zz,de", ""},  // a later language of the list is shipped
      {"--language sr-Latn-RS", ""},
      {"--language en", ""},
      {"--no-bundle --no-fallback --language xx", ""},  // no bundle: nothing was chosen
  };
  for (const auto& c : cases) {
    const QvnRun run = qvn_test::RunQvnWithin(
        "", std::string(c.options) + " call QVN_CopyRAMDescription 8589934592", ">/dev/null", true);
    EXPECT_EQ(run.status, 0) << c.options;
    EXPECT_EQ(run.out, c.warning) << c.options;
  }
}

}  // namespace
