// SPDX-License-Identifier: MIT
// docs/linux.md's three fact tables are made from the host machine's fact rows: each holds
// exactly the rows of its kind, in order. With QVN_WRITE_DOCS=1 in the environment the test
// writes the tables into docs/linux.md instead of comparing (scripts/update-fact-docs.sh).
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/source_probe.h"
#include "support/fixtures.h"

namespace {

using qo::machine::FactKind;
using qo::machine::FactRow;
using qo::machine::HostFactRows;

const char* const kDocsPath = QVN_TEST_SOURCE_DIR "/docs/linux.md";

std::string Row(const std::vector<std::string_view>& cells) {
  std::string row = "|";
  for (std::string_view cell : cells) row += " " + std::string(cell) + " |";
  return row;
}

std::string Code(std::string_view text) { return "`" + std::string(text) + "`"; }

// The first cell of a row's line in its table.
std::string NameCell(const FactRow& row) {
  switch (row.kind) {
    case FactKind::kKernel:
      return row.label.empty() ? Code(row.key) : Code(row.key) + " " + row.label;
    case FactKind::kRegistry: return Code(row.entry) + " " + Code(row.key);
    case FactKind::kDevice: return Code(row.key);
    case FactKind::kHostUUID: return row.key;
  }
  return row.key;
}

// The table lines of the rows of `kinds`.
std::vector<std::string> TableRows(std::set<FactKind> kinds) {
  std::vector<std::string> lines;
  for (const FactRow& row : HostFactRows()) {
    if (kinds.count(row.kind) == 0) continue;
    lines.push_back(Row({NameCell(row), row.docs.meaning, row.docs.source, row.docs.root}));
  }
  return lines;
}

// The line of each row in the table of sources: the fact's key in the record, then its
// sources as the record names them, in the order tried (a companion in parentheses).
std::vector<std::string> SourceRows(std::set<FactKind>) {
  std::vector<std::string> lines;
  for (const FactRow& row : HostFactRows()) {
    std::string sources;
    for (const qo::machine::FactSource& source : row.sources) {
      std::string name = Code(qo::machine::SourceName(source));
      if (source.companion) name = "(with " + name + ")";
      sources += (sources.empty() ? "" : ", ") + name;
    }
    lines.push_back(Row({Code(row.key), sources}));
  }
  return lines;
}

struct Table {
  const char* heading;
  std::set<FactKind> kinds;
  std::vector<std::string> (*rows)(std::set<FactKind>) = TableRows;
};
const Table kTables[] = {
    {"## Kernel variables", {FactKind::kKernel}},
    {"## Hardware registry", {FactKind::kRegistry}},
    {"## Device facts and host UUID", {FactKind::kDevice, FactKind::kHostUUID}},
    {"## Sources in the order tried", {}, SourceRows},
};

// Runs of blanks as one, so that the table's alignment does not matter.
std::string Folded(const std::string& line) {
  std::string folded;
  for (char c : line) {
    if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
    folded += c;
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

std::vector<std::string> DocsLines() {
  std::ifstream file(kDocsPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Where the body rows of the first table after `heading` stand in `lines` (header and rule
// left out): [first, end); first == end when there is no such table.
std::pair<size_t, size_t> BodyOf(const std::vector<std::string>& lines,
                                 const std::string& heading) {
  size_t at = 0;
  while (at < lines.size() && lines[at] != heading) ++at;
  for (++at; at < lines.size() && lines[at].rfind("|", 0) != 0; ++at) {
    if (lines[at].rfind("## ", 0) == 0) return {at, at};
  }
  size_t first = std::min(at + 2, lines.size());
  size_t end = first;
  while (end < lines.size() && lines[end].rfind("|", 0) == 0) ++end;
  return {first, end};
}

void WriteTables() {
  std::vector<std::string> lines = DocsLines();
  for (const Table& table : kTables) {
    auto [first, end] = BodyOf(lines, table.heading);
    ASSERT_LT(first, end) << "no table after " << table.heading;
    std::vector<std::string> rows = table.rows(table.kinds);
    lines.erase(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(end));
    lines.insert(lines.begin() + static_cast<long>(first), rows.begin(), rows.end());
  }
  std::ofstream out(kDocsPath, std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
}

TEST(HostFactSources, DocsTablesAreTheRows) {
  const char* write = std::getenv("QVN_WRITE_DOCS");
  if (write != nullptr && std::string(write) == "1") WriteTables();
  std::vector<std::string> lines = DocsLines();
  for (const Table& table : kTables) {
    SCOPED_TRACE(table.heading);
    auto [first, end] = BodyOf(lines, table.heading);
    std::vector<std::string> documented, made;
    for (size_t at = first; at < end; ++at) documented.push_back(Folded(lines[at]));
    for (const std::string& row : table.rows(table.kinds)) made.push_back(Folded(row));
    EXPECT_EQ(documented, made) << "run scripts/update-fact-docs.sh";
  }
}

// Every registry row's entry is in the tree, and every entry of the tree but a plane's root
// stands below another.
TEST(HostFactSources, RegistryTreeHoldsEveryRowsEntry) {
  std::set<std::string> paths, children;
  for (const auto& node : qo::machine::HostRegistryTree()) {
    EXPECT_TRUE(paths.insert(node.path).second) << node.path << " twice";
    children.insert(node.children.begin(), node.children.end());
  }
  for (const FactRow& row : HostFactRows()) {
    if (row.kind == FactKind::kRegistry) {
      EXPECT_EQ(paths.count(row.entry), 1u) << row.entry;
    }
  }
  for (const std::string& path : paths) {
    bool plane_root = path.size() >= 2 && path.substr(path.size() - 2) == ":/";
    EXPECT_EQ(children.count(path), plane_root ? 0u : 1u) << path;
  }
}

// A reader that asks for an identity file no row lists reads nothing and is counted, which the
// host tests' fake root turns into a failure; the rows' own files are not counted.
TEST(HostFactSources, AFirmwareFileNoRowListsIsCounted) {
  qvn_test::ScratchDirectory root;
  qo::machine::HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const uint64_t before = qo::machine::HostFiles::UnlistedFirmwareReads();
  EXPECT_FALSE(qo::machine::ReadDmiText(files, "product_name"));
  EXPECT_EQ(qo::machine::HostFiles::UnlistedFirmwareReads(), before);
  EXPECT_FALSE(qo::machine::ReadDmiText(files, "no_row_reads_this"));
  EXPECT_EQ(qo::machine::HostFiles::UnlistedFirmwareReads(), before + 1);
}

}  // namespace
