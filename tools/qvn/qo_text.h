// SPDX-License-Identifier: MIT
// The library's strings as the tool's text: the one conversion every command uses.
#ifndef QVN_TOOL_QO_TEXT_H
#define QVN_TOOL_QO_TEXT_H

#include <optional>
#include <string>

#include "qo/qo.h"

namespace qvn_tool {

// The UTF-8 text of a string the tool does not own; empty for none.
std::string TextOf(QoStringRef string);

// The text of a string the tool owns, which is released; nullopt for none.
std::optional<std::string> TakeText(QoStringRef owned);

}  // namespace qvn_tool

#endif
