// SPDX-License-Identifier: MIT
#include <algorithm>
#include <vector>

#include "display_width.h"
#include "info_formats.h"
#include "tool_strings.h"

namespace qvn_tool {

namespace {

struct Line {
  Word label;
  std::optional<std::string> value;
  bool root_only = false;
};

std::optional<std::string> CountText(std::optional<uint64_t> count) {
  if (!count) return std::nullopt;
  return std::to_string(*count);
}

std::optional<std::string> YesNo(std::optional<bool> answer) {
  if (!answer) return std::nullopt;
  return ToolText(*answer ? Word::kYes : Word::kNo);
}

std::vector<Line> LinesOf(const MachineFacts& facts, const RootOnlyFacts& root_only) {
  return {
      {Word::kModelName, facts.model_name},
      {Word::kModelIdentifier, facts.model_identifier},
      {Word::kProcessor, facts.processor},
      {Word::kPackages, CountText(facts.packages)},
      {Word::kCores, CountText(facts.cores)},
      {Word::kLogicalProcessors, CountText(facts.logical_cpus)},
      {Word::kMemory, facts.memory, root_only.memory},
      {Word::kMemoryUpgradable, YesNo(facts.memory_upgradable)},
      {Word::kBusSpeed, facts.bus_speed, root_only.bus_speed},
      {Word::kSerialNumber, facts.serial, root_only.serial},
      {Word::kConfigurationCode, facts.configuration_code},
      {Word::kBoardIdentifier, facts.board_identifier},
      {Word::kHardwareUUID, facts.uuid, root_only.uuid},
  };
}

}  // namespace

std::string InfoAsText(const MachineFacts& facts, const RootOnlyFacts& root_only) {
  const std::vector<Line> lines = LinesOf(facts, root_only);
  std::vector<std::string> labels;
  size_t label_columns = 0;
  for (const Line& line : lines) {
    labels.push_back(ToolText(line.label) + ":");
    label_columns = std::max(label_columns, DisplayWidth(labels.back()));
  }
  const std::string unknown = ToolText(Word::kUnknown);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += PadToWidth(labels[i], label_columns + 1) + lines[i].value.value_or(unknown) +
           (lines[i].root_only ? " *\n" : "\n");
  }
  if (root_only.any()) out += ToolText(Word::kRootFootnote) + "\n";
  return out;
}

}  // namespace qvn_tool
