// SPDX-License-Identifier: MIT
#include <algorithm>

#include "summary/display_width.h"
#include "summary/summary_forms.h"
#include "summary/terminal_text.h"

namespace qvn::summary {

namespace {

// The line's value: the display text; a yes-or-no fact in the chosen language.
std::optional<std::string> ShownValue(const FactAnswer& answer) {
  if (answer.text) return answer.text;
  if (const bool* yes = std::get_if<bool>(&answer.raw))
    return *yes ? WordText("Yes") : WordText("No");
  return std::nullopt;
}

// The words of the record's reasons and causes, by their key in the Summary table.
struct RecordWord {
  const char* word;
  WordKey key;
};
constexpr RecordWord kReasonWords[] = {
    {"absent", "ReasonAbsent"},           {"permission", "ReasonPermission"},
    {"placeholder", "ReasonPlaceholder"}, {"unparseable", "ReasonUnparseable"},
    {"too-large", "ReasonTooLarge"},      {"not-applicable", "ReasonNotApplicable"},
};
constexpr RecordWord kCauseWords[] = {
    {"no-firmware-tables", "CauseNoFirmwareTables"},
    {"virtual-machine", "CauseVirtualMachine"},
    {"container", "CauseContainer"},
    {"architecture", "CauseArchitecture"},
    {"other-root", "CauseOtherRoot"},
};

// A record word in the chosen language; the word itself when the tool does not know it.
template <size_t N>
std::string Localized(const RecordWord (&words)[N], const std::string& word) {
  for (const RecordWord& known : words) {
    if (word == known.word) return WordText(known.key);
  }
  return word;
}

// The lines under a fact: each source tried and why it gave nothing, then the value's source.
std::string Explanation(const FactOrigin& origin) {
  constexpr const char* kIndent = "    ";
  std::string out;
  for (const TriedSource& tried : origin.tried) {
    out += kIndent + tried.source + ": " + Localized(kReasonWords, tried.reason);
    if (!tried.cause.empty()) out += " (" + Localized(kCauseWords, tried.cause) + ")";
    out += "\n";
  }
  if (origin.from) {
    const std::string from = *origin.from == "default" ? WordText("ExplainDefault") : *origin.from;
    out += kIndent + WordText("ExplainFrom") + ": " + from + "\n";
  }
  return out;
}

}  // namespace

std::string SummaryAsText(const AskedMachine& machine, bool explain) {
  std::vector<const AskedFact*> facts;
  for (const AskedFact& asked : machine.facts) {
    if (ShowsLine(asked, machine)) facts.push_back(&asked);
  }
  std::vector<std::string> labels;
  size_t label_columns = 0;
  for (const AskedFact* asked : facts) {
    labels.push_back(WordText(asked->entry->label) + ":");
    label_columns = std::max(label_columns, DisplayWidth(labels.back()));
  }
  const std::string unknown = WordText("Unknown");
  std::string out;
  bool any_root_only = false;
  for (size_t i = 0; i < facts.size(); ++i) {
    const std::optional<std::string> shown = ShownValue(facts[i]->answer);
    out += PadToWidth(labels[i], label_columns + 1) + (shown ? ShownOnTerminal(*shown) : unknown) +
           (facts[i]->root_only ? " *\n" : "\n");
    if (explain) out += Explanation(facts[i]->origin);
    any_root_only = any_root_only || facts[i]->root_only;
  }
  if (any_root_only) out += WordText("RootFootnote") + "\n";
  return out;
}

}  // namespace qvn::summary
