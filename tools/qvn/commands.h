// SPDX-License-Identifier: MIT
#ifndef QVN_TOOL_COMMANDS_H
#define QVN_TOOL_COMMANDS_H

#include <string>
#include <vector>

#include "calls.h"

namespace qvn_tool {

int RunCall(const std::vector<std::string>& words);
// The library's summary of the machine in use, in the form the words ask for.
int RunInfo(const std::vector<std::string>& words);
int RunDumpProfile(const std::vector<std::string>& words);

// A result as JSON: a string, null, a number or true/false.
std::string ResultAsJson(const CallResult& result);
// A result as qvn prints it: the text with a line end, nothing for no string, numbers in decimal.
std::string ResultAsText(const CallResult& result);

}  // namespace qvn_tool

#endif
