// SPDX-License-Identifier: MIT
// The translation check over every string table shipped in resources/strings, whatever
// languages it holds: every fault is listed with its file and key.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "processor/cpu_kind_table.h"
#include "resources/translation_check.h"

namespace {

using translation_check::Problem;

// The processor kinds the library can make (marketing and technical names), written in
// English as made: the keys a processor table may translate.
std::set<std::string> MadeProcessorKinds() {
  std::set<std::string> kinds;
  for (size_t i = 0; i < qvn::processor::kMajorMinorTypesRowCount; ++i) {
    const qvn::processor::MajorMinorTypeEntry& row = qvn::processor::gMajorMinorTypesTable[i];
    kinds.insert(row.marketingName);
    if (row.technicalName != nullptr) kinds.insert(row.technicalName);
  }
  return kinds;
}

TEST(ShippedTranslations, EveryTableMatchesItsEnglishTable) {
  const std::string resources = std::string(QVN_TEST_SOURCE_DIR) + "/resources";
  std::vector<Problem> problems;
  translation_check::Rules rules;
  rules.made_texts["Processors"] = MadeProcessorKinds();
  rules.absences_file = "absent-keys.json";
  rules.absences = translation_check::ReadAbsences(resources + "/absent-keys.json", problems);
  for (Problem& problem : translation_check::CheckStringTables(resources + "/strings", rules)) {
    problems.push_back(std::move(problem));
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems in " << resources << "/strings:\n"
                                << translation_check::Describe(problems);
}

}  // namespace
