// SPDX-License-Identifier: MIT
// qvn: asks the Quorvane library what this computer (or a machine profile) is.
#include <cstdio>
#include <exception>

#include "commands.h"
#include "options.h"

namespace {

constexpr const char* kUsage =
    "usage: qvn [GLOBAL OPTIONS] info [--json]\n"
    "       qvn [GLOBAL OPTIONS] call [--json] [--repeat N] [--threads T] FUNCTION [ARG ...]\n"
    "       qvn [GLOBAL OPTIONS] dump-profile\n"
    "       qvn --help | --version\n"
    "\n"
    "global options:\n"
    "  --machine FILE    take every platform fact from the machine profile FILE\n"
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
    std::fputs(kUsage, stdout);
    std::fputs("\nfunctions for call:\n", stdout);
    for (const std::string& name : qvn_tool::CallNames()) std::printf("  %s\n", name.c_str());
    return 0;
  }
  if (line.command == "version") {
    std::printf("qvn %s\n", QVN_VERSION);
    return 0;
  }
  qvn_tool::ApplyGlobalOptions(line.global);
  if (line.command == "info") return qvn_tool::RunInfo(line.words);
  if (line.command == "call") return qvn_tool::RunCall(line.words);
  return qvn_tool::RunDumpProfile(line.words);
}

}  // namespace

int main(int argc, char** argv) {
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
