// SPDX-License-Identifier: MIT
// qvn: asks the Quorvane library what this computer (or a machine profile) is.
#include <cstdio>
#include <cstring>
#include <exception>

#include "commands.h"
#include "options.h"
#include "output.h"

namespace {

constexpr const char* kUsage =
    "usage: qvn [GLOBAL OPTIONS] info [--explain | -J | --json | --format text|json|prometheus]\n"
    "       qvn [GLOBAL OPTIONS] call [-J | --json] [--repeat N] [--threads T] FUNCTION [ARG ...]\n"
    "       qvn [GLOBAL OPTIONS] dump-profile\n"
    "       qvn -h | --help | -V | --version\n"
    "\n"
    "global options:\n"
    "  --machine FILE    take every platform fact from the machine profile FILE (- reads\n"
    "                    standard input)\n"
    "  --sysroot DIR     read the computer below DIR instead of / (a captured /sys, /proc, ...)\n"
    "  --from-dump FILE  take the SMBIOS table from FILE (dmidecode --dump-bin)\n"
    "  --bundle DIR      register DIR as the library bundle\n"
    "  --no-bundle       register no library bundle\n"
    "  --fallback DIR    use DIR as the library's fallback bundle path\n"
    "  --no-fallback     a fallback path that holds no bundle\n"
    "  --language LANG   preferred languages for string tables (en, de, fr-CA, ...; a list with "
    ",)\n"
    "  --locale ID       the current locale for numbers (en_US, de_DE, POSIX, ...)\n";

int Run(int argc, char** argv) {
  const qvn_tool::CommandLine line = qvn_tool::ParseCommandLine(argc, argv);
  if (line.command == "help") {
    std::string text = std::string(kUsage) + "\nfunctions for call:\n";
    for (const std::string& name : qvn_tool::CallNames()) text += "  " + name + "\n";
    qvn_tool::Print(text);
    return 0;
  }
  if (line.command == "version") {
    qvn_tool::Print(std::string("qvn ") + QVN_VERSION + "\n");
    return 0;
  }
  qvn_tool::ApplyGlobalOptions(line.global);
  if (line.command == "info")
    return qvn_tool::RunInfo(
        line.words, !line.global.machine && !line.global.sysroot && !line.global.from_dump);
  if (line.command == "call") return qvn_tool::RunCall(line.words);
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
