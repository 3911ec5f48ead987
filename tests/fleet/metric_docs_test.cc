// SPDX-License-Identifier: MIT
// docs/fleet.md's list of metrics and docs/changelog.md's renames, held against what qvn writes:
// every metric it writes is listed with its labels, no label is empty, no two samples are one
// series, and no name the changelog retired is written any more.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "fleet_doc.h"
#include "processes.h"
#include "support/fixtures.h"
#include "support/qvn_runner.h"

namespace qvn_fleet {
namespace {

namespace fs = std::filesystem;

// The words in backquotes of `text`, leaving out what stands in parentheses (example values).
std::vector<std::string> Quoted(const std::string& text) {
  std::vector<std::string> words;
  int depth = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '(') ++depth;
    if (text[at] == ')') --depth;
    if (text[at] != '`' || depth > 0) continue;
    const size_t end = text.find('`', at + 1);
    if (end == std::string::npos) break;
    words.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return words;
}

// The cells of a table row "| a | b | c |".
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream parts(row.substr(1));
  for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(cell);
  return cells;
}

// The page's table of metrics: each metric with the labels it may have.
std::map<std::string, std::set<std::string>> DocumentedMetrics() {
  std::map<std::string, std::set<std::string>> metrics;
  for (const std::string& row : qvn_test::Lines(FleetDoc())) {
    if (row.rfind("| `quorvane_", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(row);
    if (cells.size() != 3) {
      ADD_FAILURE() << "not a row of three cells: " << row;
      continue;
    }
    const std::vector<std::string> labels = Quoted(cells[2]);
    metrics[Quoted(cells[0]).at(0)] = {labels.begin(), labels.end()};
  }
  return metrics;
}

// The names in the changelog's "before" column of its metric table.
std::set<std::string> RetiredNames() {
  std::set<std::string> names;
  const std::string changelog = ReadText(QVN_TEST_SOURCE_DIR "/docs/changelog.md");
  for (const std::string& row : qvn_test::Lines(changelog)) {
    if (row.rfind("| `quorvane_", 0) != 0) continue;
    const std::string before = Quoted(Cells(row).at(0)).at(0);
    names.insert(before.substr(0, before.find('{')));
  }
  return names;
}

struct Sample {
  std::string name;
  std::vector<std::pair<std::string, std::string>> labels;  // as written, escapes kept
};

Sample Parsed(const std::string& line) {
  Sample sample;
  const size_t open = line.find('{');
  const size_t name_end = std::min(open, line.find(' '));
  sample.name = line.substr(0, name_end);
  if (open != name_end) return sample;
  size_t at = open + 1;
  while (at < line.size() && line[at] != '}') {
    const size_t equals = line.find("=\"", at);
    size_t end = equals + 2;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    sample.labels.emplace_back(line.substr(at, equals - at),
                               line.substr(equals + 2, end - equals - 2));
    at = end + 1;
    if (at < line.size() && line[at] == ',') ++at;
  }
  return sample;
}

TEST(FleetMetricDocs, WhatQvnWritesIsWhatThePageLists) {
  const std::map<std::string, std::set<std::string>> documented = DocumentedMetrics();
  ASSERT_FALSE(documented.empty()) << "docs/fleet.md lists no metric";
  std::set<std::string> retired = RetiredNames();
  for (const auto& [name, labels] : documented) retired.erase(name);

  const qvn_test::ScratchDirectory scratch;
  const fs::path slate = scratch.path() / "slate.json";
  WriteText(slate, SlateProfileJson("HV7K2M9Q4TLR", 8ULL << 30));
  // A machine that states everything, two identical disks and controllers among it, and the
  // sample machines, one of which states no board identifier.
  for (const std::string& machine :
       {slate.string(), SampleMachine("tiv-forge-tower.json"),
        SampleMachine("tiv-slate-builtin.json"), SampleMachine("tiv-pilot.json")}) {
    SCOPED_TRACE(machine);
    const std::string out = QvnOutput(machine, "info --format prometheus");
    std::set<std::string> series;
    for (const std::string& line : qvn_test::Lines(out)) {
      if (line.rfind("# TYPE ", 0) == 0) {
        EXPECT_TRUE(line.ends_with(" gauge")) << line;
        continue;
      }
      if (line.empty() || line[0] == '#') continue;
      const Sample sample = Parsed(line);
      EXPECT_FALSE(retired.contains(sample.name)) << "a retired name: " << line;
      const auto listed = documented.find(sample.name);
      if (listed == documented.end()) {
        ADD_FAILURE() << "not in docs/fleet.md's list: " << line;
        continue;
      }
      for (const auto& [label, value] : sample.labels) {
        EXPECT_TRUE(listed->second.contains(label)) << "label " << label << " not listed: " << line;
        EXPECT_NE(value, "") << "an empty label: " << line;
      }
      EXPECT_TRUE(series.insert(line.substr(0, line.rfind(' '))).second)
          << "two samples of one series: " << line;
    }
  }
}

}  // namespace
}  // namespace qvn_fleet
