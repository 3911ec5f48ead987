// SPDX-License-Identifier: MIT
// Runs the qvn tool as a user would, for the tests of what it prints.
#ifndef QVN_TESTS_SUPPORT_QVN_RUNNER_H
#define QVN_TESTS_SUPPORT_QVN_RUNNER_H

#include <span>
#include <string>
#include <vector>

namespace qvn_test {

struct QvnRun {
  int status = -1;  // exit status, -1 when qvn did not exit normally
  std::string out;  // standard output (and standard error, when asked for)
};

// Runs qvn with `words` (shell words, quoted where they need it); standard error is discarded
// unless `withStderr`.
QvnRun RunQvn(const std::string& words, bool withStderr = false);

// The same with shell words around qvn: `before` stands in front of it (an environment such as
// "env LANG=de_DE.UTF-8", or a pipe into it: "cat p.json |"), `after` behind its words
// (redirections such as ">/dev/full"). `out` is what reaches the pipe: standard output, and
// standard error when asked for.
QvnRun RunQvnWithin(const std::string& before, const std::string& words, const std::string& after,
                    bool withStderr = false);

// The lines of what qvn printed, without their line ends (a last line without one is left out).
std::vector<std::string> Lines(const std::string& text);

// Writes `content` to a file `name` in a temporary folder of this process; its path, quoted
// for the shell.
std::string WriteQuotedTempFile(const std::string& name, const std::string& content);

// The path of a sample machine profile of profiles/, quoted for the shell.
std::string SampleProfile(const std::string& name);

// Writes the machine profile `json` to a file of its own; its path, quoted for the shell.
std::string WriteProfile(const std::string& json);

// qvn's words (a call, as a rule) and exactly what they must print on standard output.
struct CallCase {
  const char* words;
  const char* output;
};

// Runs qvn with `options` (the machine, language, locale) before each case's words: each run
// must exit 0 and print exactly the case's output.
void ExpectCalls(const std::string& options, std::span<const CallCase> cases);

}  // namespace qvn_test

#endif
