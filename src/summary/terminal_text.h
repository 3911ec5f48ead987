// SPDX-License-Identifier: MIT
// Texts from firmware and profiles, made safe to show on a terminal: a control character (an
// escape that would start a terminal sequence, a line end that would forge a line) is shown as
// an escape of its own instead of being sent.
#ifndef QVN_SUMMARY_TERMINAL_TEXT_H
#define QVN_SUMMARY_TERMINAL_TEXT_H

#include <string>
#include <string_view>

namespace qvn::summary {

// `text` with each control character written out: \n, \r, \t, and \xNN for the other C0
// controls and DEL, \u{NN} for the C1 controls (U+0080 to U+009F). Everything else is kept.
std::string ShownOnTerminal(std::string_view text);

}  // namespace qvn::summary

#endif
