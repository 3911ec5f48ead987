// SPDX-License-Identifier: MIT
// The tool's own words (labels, "unknown", yes and no, the root footnote), from the Qvn string
// table of the library's bundle in the language the library chooses; English without a bundle.
#ifndef QVN_TOOL_TOOL_STRINGS_H
#define QVN_TOOL_TOOL_STRINGS_H

#include <string>

namespace qvn_tool {

// Keys of the Qvn table.
enum class Word {
  kModelName,
  kModelIdentifier,
  kProcessor,
  kPackages,
  kCores,
  kLogicalProcessors,
  kMemory,
  kMemoryUpgradable,
  kBusSpeed,
  kSerialNumber,
  kConfigurationCode,
  kBoardIdentifier,
  kHardwareUUID,
  kUnknown,
  kYes,
  kNo,
  kRootFootnote,
};

// The word's text in the chosen language; its English text when the table lacks it.
std::string ToolText(Word word);

}  // namespace qvn_tool

#endif
