// SPDX-License-Identifier: MIT
#include "tool_strings.h"

#include "options.h"
#include "qo/qo.h"

namespace qvn_tool {

namespace {

struct WordEntry {
  const char* key;
  const char* english;  // the same text as strings/en/Qvn.plist, for a missing bundle or key
};

const WordEntry& EntryOf(Word word) {
  static const WordEntry entries[] = {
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
      {"Unknown", "unknown"},
      {"Yes", "yes"},
      {"No", "no"},
      {"RootFootnote", "* Only root can read this on Linux: run qvn as root to see it."},
  };
  return entries[static_cast<size_t>(word)];
}

}  // namespace

std::string ToolText(Word word) {
  const WordEntry& entry = EntryOf(word);
  QoStringRef text = QoBundleCopyLocalizedString(
      QoBundleGetWithIdentifier(QoStringMakeConstant(kBundleIdentifier)),
      QoStringMakeConstant(entry.key), QoStringMakeConstant(entry.english),
      QoStringMakeConstant("Qvn"));
  if (text == nullptr) return entry.english;
  std::string result(QoStringGetUTF8(text), QoStringGetUTF8Length(text));
  QoRelease(text);
  return result;
}

}  // namespace qvn_tool
