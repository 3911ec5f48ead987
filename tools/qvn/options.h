// SPDX-License-Identifier: MIT
// Command-line words of qvn: the global options, then a command and its own words.
#ifndef QVN_TOOL_OPTIONS_H
#define QVN_TOOL_OPTIONS_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvn_tool {

// The library's bundle identifier: --bundle registers under it, and the library, like qvn's own
// labels, finds its bundle by it.
inline constexpr const char* kBundleIdentifier = "org.quorvane.Quorvane";

// A usage error: the message goes to standard error and qvn exits with status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct GlobalOptions {
  std::optional<std::string> machine;
  std::optional<std::string> sysroot;    // the host machine read below this directory
  std::optional<std::string> from_dump;  // the SMBIOS table of a dmidecode --dump-bin file
  std::optional<std::string> bundle;
  bool no_bundle = false;
  std::optional<std::string> fallback;
  bool no_fallback = false;
  std::optional<std::string> language;
  std::optional<std::string> locale;
  bool verbose = false;  // -v: every line the library writes, as qvn's own diagnostic
};

struct CommandLine {
  GlobalOptions global;
  std::string command;        // info (also when none is given), call, dump-profile, help, version
  bool command_help = false;  // `qvn COMMAND --help`: that command's usage
  std::vector<std::string> words;  // the command's own words
};

CommandLine ParseCommandLine(int argc, char** argv);

// Applies the global options to the platform before the first library call. Throws UsageError
// (with the file, place and problem) when the machine profile, the sysroot directory or the
// SMBIOS dump cannot be read.
void ApplyGlobalOptions(const GlobalOptions& options);

// Integer words: decimal or 0x hexadecimal, within [minimum, maximum].
long long ParseInteger(const std::string& word, long long minimum, unsigned long long maximum,
                       const std::string& what);
unsigned long long ParseUnsigned(const std::string& word, unsigned long long maximum,
                                 const std::string& what);

}  // namespace qvn_tool

#endif
