// SPDX-License-Identifier: MIT
// The usage texts of qvn and of each command.
#ifndef QVN_TOOL_USAGE_H
#define QVN_TOOL_USAGE_H

#include <string>

namespace qvn_tool {

// `qvn --help`: every form of the command line, the global options, the functions for call.
std::string GeneralUsage();
// `qvn COMMAND --help`: that command's usage and its options (call's with the functions).
std::string CommandUsage(const std::string& command);
// Each function `qvn call` can make, with the kinds of its arguments.
std::string FunctionList();

}  // namespace qvn_tool

#endif
