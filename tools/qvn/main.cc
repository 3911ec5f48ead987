// SPDX-License-Identifier: MIT
// qvn: asks the Quorvane library what this computer (or a machine profile) is.
#include <cstdio>
#include <cstring>
#include <exception>

#include "commands.h"
#include "diagnostics.h"
#include "options.h"
#include "output.h"
#include "usage.h"

namespace {

int Run(int argc, char** argv) {
  const qvn_tool::CommandLine line = qvn_tool::ParseCommandLine(argc, argv);
  if (line.command == "help") {
    qvn_tool::Print(qvn_tool::GeneralUsage());
    return 0;
  }
  if (line.command_help) {
    qvn_tool::Print(qvn_tool::CommandUsage(line.command));
    return 0;
  }
  if (line.command == "version") {
    qvn_tool::Print(std::string("qvn ") + QVN_VERSION + "\n");
    return 0;
  }
  if (line.command == "call") {
    // The library's lines are part of each function's answer: exactly as written, on their
    // streams.
    qvn_tool::ApplyGlobalOptions(line.global);
    return qvn_tool::RunCall(line.words);
  }
  const qvn_tool::LibraryDiagnostics diagnostics(line.global.verbose);
  qvn_tool::ApplyGlobalOptions(line.global);
  if (line.command == "info") return qvn_tool::RunInfo(line.words);
  return qvn_tool::RunDumpProfile(line.words);
}

int RunReportingFailures(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const qvn_tool::UsageError& error) {
    std::fprintf(stderr, "qvn: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qvn: %s\n", error.what());
    return 1;
  } catch (...) {
    std::fputs("qvn: unexpected failure\n", stderr);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunReportingFailures(argc, argv);
  // A report that did not reach its reader is no report: a lost write fails the run.
  if (const int error = qvn_tool::FinishOutput()) {
    std::fprintf(stderr, "qvn: write error: %s\n", std::strerror(error));
    return 1;
  }
  return status;
}
