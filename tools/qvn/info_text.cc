// SPDX-License-Identifier: MIT
#include <algorithm>

#include "display_width.h"
#include "info_formats.h"
#include "tool_strings.h"

namespace qvn_tool {

namespace {

// The line's value: the display text; a yes-or-no fact in the chosen language.
std::optional<std::string> ShownValue(const FactAnswer& answer) {
  // Text wins over the raw value; a number or record without text falls through to nullopt, even
  // though its raw value is stated.
  if (answer.text) return answer.text;
  if (const bool* yes = std::get_if<bool>(&answer.raw))
    return *yes ? ToolText("Yes") : ToolText("No");
  return std::nullopt;
}

}  // namespace

std::string InfoAsText(const std::vector<AskedFact>& all_facts) {
  std::vector<AskedFact> facts;
  for (const AskedFact& asked : all_facts) {
    // Filtering before the labels are measured keeps an omitted fact's label from widening the
    // column. A "No" counts as stated, so its line stays.
    if (!asked.fact->line_only_when_stated || ShownValue(asked.answer)) facts.push_back(asked);
  }
  std::vector<std::string> labels;
  size_t label_columns = 0;
  for (const AskedFact& asked : facts) {
    labels.push_back(ToolText(asked.fact->label) + ":");
    label_columns = std::max(label_columns, DisplayWidth(labels.back()));
  }
  const std::string unknown = ToolText("Unknown");
  std::string out;
  bool any_root_only = false;
  for (size_t i = 0; i < facts.size(); ++i) {
    // `labels` and `facts` share the index. With a widest label of 12 columns, colon included,
    // values start after 13, leaving one space.
    out += PadToWidth(labels[i], label_columns + 1) +
           ShownValue(facts[i].answer).value_or(unknown) + (facts[i].root_only ? " *\n" : "\n");
    any_root_only = any_root_only || facts[i].root_only;
  }
  if (any_root_only) out += ToolText("RootFootnote") + "\n";
  return out;
}

}  // namespace qvn_tool
