// SPDX-License-Identifier: MIT
// docs/linux.md shows the host machine's fact lists as they are built: each of its three
// tables holds exactly the rows of its list, in order.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/host_linux/fact_sources.h"

namespace {

using qo::machine::HardwareKey;

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += " " + cell + " |";
  return row;
}

std::string Code(const std::string& text) { return "`" + text + "`"; }

std::string Named(const std::string& key, const std::string& label) {
  return label.empty() ? Code(key) : Code(key) + " " + label;
}

std::vector<std::string> KernelRows() {
#define KERNEL_ROW(key, label, reader, meaning, source, root) \
  Row({Named(key, label), meaning, source, root}),
  return {QO_HOST_KERNEL_FACTS(KERNEL_ROW)};
#undef KERNEL_ROW
}

std::vector<std::string> RegistryRows() {
#define REGISTRY_ROW(entry, key, reader, meaning, source, root) \
  Row({Code(entry) + " " + Code(key), meaning, source, root}),
  return {QO_HOST_REGISTRY_FACTS(REGISTRY_ROW)};
#undef REGISTRY_ROW
}

std::vector<std::string> DeviceRows() {
#define DEVICE_ROW(key, reader, meaning, source, root) Row({Code(key), meaning, source, root}),
#define UUID_ROW(label, reader, meaning, source, root) Row({label, meaning, source, root}),
  return {QO_HOST_DEVICE_FACTS(DEVICE_ROW) QO_HOST_UUID_FACT(UUID_ROW)};
#undef DEVICE_ROW
#undef UUID_ROW
}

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

// The body rows of the first table after the heading `heading` (header and rule left out).
std::vector<std::string> DocumentedRows(const std::string& heading) {
  std::ifstream file(std::string(QVN_TEST_SOURCE_DIR) + "/docs/linux.md");
  std::string line;
  bool in_section = false;
  int table_line = 0;
  std::vector<std::string> rows;
  while (std::getline(file, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (in_section && !rows.empty()) break;
      in_section = line == heading;
      continue;
    }
    if (!in_section) continue;
    if (line.rfind("|", 0) != 0) {
      if (table_line > 0) break;
      continue;
    }
    if (++table_line > 2) rows.push_back(Folded(line));
  }
  return rows;
}

std::vector<std::string> FoldedAll(const std::vector<std::string>& rows) {
  std::vector<std::string> folded;
  for (const std::string& row : rows) folded.push_back(Folded(row));
  return folded;
}

TEST(HostFactSources, DocsTablesAreTheLists) {
  EXPECT_EQ(DocumentedRows("## Kernel variables"), FoldedAll(KernelRows()));
  EXPECT_EQ(DocumentedRows("## Hardware registry"), FoldedAll(RegistryRows()));
  EXPECT_EQ(DocumentedRows("## Device facts and host UUID"), FoldedAll(DeviceRows()));
}

}  // namespace
