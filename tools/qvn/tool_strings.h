// SPDX-License-Identifier: MIT
// The tool's own words (labels, "unknown", yes and no, the root footnote), from the Qvn string
// table of the library's bundle in the language the library chooses; English without a bundle.
#ifndef QVN_TOOL_TOOL_STRINGS_H
#define QVN_TOOL_TOOL_STRINGS_H

#include <string>
#include <string_view>

namespace qvn_tool {

struct ToolWord {
  const char* key;      // its key in the Qvn table
  const char* english;  // the same text as strings/en/Qvn.plist, for a missing bundle or key
};

// Every key of the Qvn table.
inline constexpr ToolWord kToolWords[] = {
    {"ModelName", "Model Name"},
    {"ModelIdentifier", "Model Identifier"},
    {"Processor", "Processor"},
    {"Packages", "Processor Packages"},
    {"Cores", "Cores"},
    {"LogicalProcessors", "Logical Processors"},
    {"Memory", "Memory"},
    {"MemoryUpgradable", "Memory Upgradable"},
    {"BusSpeed", "Bus Speed"},
    {"SerialNumber", "Serial Number"},
    {"ConfigurationCode", "Configuration Code"},
    {"BoardIdentifier", "Board Identifier"},
    {"HardwareUUID", "Hardware UUID"},
    {"Graphics", "Graphics"},
    {"Storage", "Storage"},
    {"Firmware", "Firmware"},
    {"Virtualization", "Virtualization"},
    {"OperatingSystem", "Operating System"},
    {"Kernel", "kernel"},
    {"Unknown", "unknown"},
    {"Yes", "yes"},
    {"No", "no"},
    {"RootFootnote", "* Only root can read this on Linux: run qvn as root to see it."},
    {"ExplainFrom", "read from"},
    {"ExplainDefault", "a fixed value, as nothing identifies it further"},
    {"ReasonAbsent", "not there"},
    {"ReasonPermission", "only root can read it"},
    {"ReasonPlaceholder", "a placeholder the firmware left"},
    {"ReasonUnparseable", "not in a form that can be read"},
    {"ReasonTooLarge", "larger than such a file may be"},
    {"ReasonNotApplicable", "does not apply to this computer"},
    {"CauseNoFirmwareTables", "no firmware tables"},
    {"CauseVirtualMachine", "a virtual machine without firmware tables"},
    {"CauseContainer", "a container"},
    {"CauseArchitecture", "not on this processor architecture"},
    {"CauseOtherRoot", "the running processor's, not the captured system's"},
};

// A key of kToolWords, found when the program is compiled: a key the list lacks does not build.
class WordKey {
 public:
  consteval WordKey(const char* key) : word_(&Find(key)) {}  // NOLINT: from a literal key
  const ToolWord& word() const { return *word_; }

 private:
  static consteval const ToolWord& Find(std::string_view key) {
    for (const ToolWord& word : kToolWords) {
      if (std::string_view(word.key) == key) return word;
    }
    throw "not a key of kToolWords";  // not a constant expression: the build stops here
  }
  const ToolWord* word_;
};

// The word's text in the chosen language; its English text when the table lacks it.
std::string ToolText(WordKey key);

}  // namespace qvn_tool

#endif
