// SPDX-License-Identifier: MIT
#ifndef QVN_TOOL_COMMANDS_H
#define QVN_TOOL_COMMANDS_H

#include <string>
#include <vector>

#include "calls.h"

namespace qvn_tool {

int RunCall(const std::vector<std::string>& words);
// `on_this_computer`: the facts come from the computer qvn runs on, not from a profile.
int RunInfo(const std::vector<std::string>& words, bool on_this_computer);
int RunDumpProfile(const std::vector<std::string>& words);

// A result as JSON: a string, null, a number or true/false.
std::string ResultAsJson(const CallResult& result);
// A result as qvn prints it: the text with a line end, nothing for no string, numbers in decimal.
std::string ResultAsText(const CallResult& result);

}  // namespace qvn_tool

#endif
