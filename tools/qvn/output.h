// SPDX-License-Identifier: MIT
// Standard output as qvn writes it: every write is checked, and a write that failed, at once or
// when the stream is flushed and closed at exit, makes the tool fail.
#ifndef QVN_TOOL_OUTPUT_H
#define QVN_TOOL_OUTPUT_H

#include <string_view>

namespace qvn_tool {

// Writes `text` to standard output; a failure is remembered for FinishOutput.
void Print(std::string_view text);

// Flushes and closes standard output. 0 when every write of the run reached it, else the error
// number of the first that did not.
int FinishOutput();

}  // namespace qvn_tool

#endif
