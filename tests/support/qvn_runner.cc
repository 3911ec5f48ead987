// SPDX-License-Identifier: MIT
#include "support/qvn_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/fixtures.h"

namespace qvn_test {

// Builds shell command lines around the qvn binary, runs them through popen and hands back the
// exit status and the captured output. RunQvn and ExpectCalls both end in RunQvnWithin, which puts
// its words into the command as they stand, so callers quote them. The path helpers return names
// already in single quotes for that use.
QvnRun RunQvn(const std::string& words, bool withStderr) {
  return RunQvnWithin("", words, "", withStderr);
}

QvnRun RunQvnWithin(const std::string& before, const std::string& words, const std::string& after,
                    bool withStderr) {
  // Standard error joins the pipe before `after` may send standard output elsewhere.
  const std::string command = before + " '" + QVN_TEST_QVN_PATH + "' " + words +
                              (withStderr ? " 2>&1 " : " 2>/dev/null ") + after;
  QvnRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), got);
  const int raw = pclose(pipe);
  // This is the shell's status, so for a pipeline it is that of the last command.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string WriteQuotedTempFile(const std::string& name, const std::string& content) {
  // Static, so the folder outlives the call and returned paths stay usable in later commands; a
  // repeated name overwrites the earlier file.
  static const ScratchDirectory folder;
  const std::filesystem::path path = folder.path() / name;
  std::ofstream(path) << content;
  return "'" + path.string() + "'";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text before a line end counts: "a\nb" gives just "a".
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string SampleProfile(const std::string& name) {
  return std::string("'") + QVN_TEST_SOURCE_DIR + "/profiles/" + name + "'";
}

std::string WriteProfile(const std::string& json) {
  // Gives each profile its own name, profile-1.json and so on, even across threads.
  static std::atomic<int> written{0};
  return WriteQuotedTempFile("profile-" + std::to_string(++written) + ".json", json);
}

void ExpectCalls(const std::string& options, std::span<const CallCase> cases) {
  for (const CallCase& c : cases) {
    const QvnRun run = RunQvn(options + " " + c.words);
    EXPECT_EQ(run.status, 0) << c.words;
    EXPECT_EQ(run.out, c.output) << c.words;
  }
}

}  // namespace qvn_test
