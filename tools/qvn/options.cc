// SPDX-License-Identifier: MIT
#include "options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "language_check.h"
#include "qo/qo.h"

namespace qvn_tool {

namespace {
// A path under a regular file can never be a directory, so it never holds a bundle.
constexpr const char* kNoFallbackPath = "/dev/null/no-bundle";

// Splits "--name=value" or takes the next word as the value.
std::string OptionValue(const std::string& word, const std::string& name, int& index, int argc,
                        char** argv) {
  // The caller cut `name` at the first '=', so a longer word has '=' right after the name;
  // "--machine=" gives an empty value, not an error.
  if (word.size() > name.size() && word[name.size()] == '=') return word.substr(name.size() + 1);
  if (index + 1 >= argc) throw UsageError(name + " needs a value");
  // Advancing the caller's index by reference keeps its loop from reading the value as an option;
  // the value is taken even when it starts with a dash, as in "--machine -".
  return argv[++index];
}

// A name listed here also needs its line in SetValue, or its value is consumed and silently
// dropped.
bool TakesValue(const std::string& name) {
  return name == "--machine" || name == "--sysroot" || name == "--from-dump" ||
         name == "--bundle" || name == "--fallback" || name == "--language" || name == "--locale";
}

// A repeated option overwrites the earlier value, so the last one wins.
void SetValue(GlobalOptions& options, const std::string& name, const std::string& value) {
  if (name == "--machine") options.machine = value;
  if (name == "--sysroot") options.sysroot = value;
  if (name == "--from-dump") options.from_dump = value;
  if (name == "--bundle") options.bundle = value;
  if (name == "--fallback") options.fallback = value;
  if (name == "--language") options.language = value;
  if (name == "--locale") options.locale = value;
}
}  // namespace

namespace {
bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }
bool IsVerboseWord(const std::string& word) { return word == "-v" || word == "--verbose"; }

// Whether the command's words ask for its usage: any of them for info and dump-profile; for
// call only those before the function (after it, "--help" may be a string argument).
bool AsksForCommandHelp(const std::string& command, const std::vector<std::string>& words) {
  // For call, "--threads 4 --help f" skips the 4 and finds the help word, while "f --help" stops
  // at f and answers false.
  for (size_t i = 0; i < words.size(); ++i) {
    if (IsHelpWord(words[i])) return true;
    if (command != "call") continue;
    if (words[i] == "--repeat" || words[i] == "--threads")
      ++i;  // and its value
    else if (words[i].rfind("-", 0) != 0)
      return false;  // the function
  }
  return false;
}
}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool json_before_command = false;  // `qvn -J info` is `qvn info -J`
  int index = 1;
  for (; index < argc; ++index) {
    const std::string word = argv[index];
    const std::string name = word.substr(0, word.find('='));
    if (word == "--help" || word == "-h") {
      line.command = "help";
      return line;
    }
    if (word == "--version" || word == "-V") {
      line.command = "version";
      return line;
    }
    if (TakesValue(name)) {
      SetValue(line.global, name, OptionValue(word, name, index, argc, argv));
    } else if (word == "--no-bundle") {
      line.global.no_bundle = true;
    } else if (word == "--no-fallback") {
      line.global.no_fallback = true;
    } else if (word == "-J" || word == "--json") {
      json_before_command = true;
    } else if (IsVerboseWord(word)) {
      line.global.verbose = true;
    } else if (word.rfind("-", 0) == 0) {
      throw UsageError("unknown option " + word);
    } else {
      break;
    }
  }
  // Like lscpu, qvn alone shows the computer: no command is `info`.
  line.command = index < argc ? argv[index++] : "info";
  if (line.command != "info" && line.command != "call" && line.command != "dump-profile") {
    throw UsageError("unknown command " + line.command);
  }
  for (; index < argc; ++index) {
    // -v may also follow info or dump-profile; call's words are the function's arguments.
    if (line.command != "call" && IsVerboseWord(argv[index])) {
      line.global.verbose = true;
    } else {
      line.words.emplace_back(argv[index]);
    }
  }
  line.command_help = AsksForCommandHelp(line.command, line.words);
  if (json_before_command) {
    if (line.command == "dump-profile") throw UsageError("dump-profile has no JSON form (-J)");
    line.words.insert(line.words.begin(), "--json");
  }
  if (line.global.machine && (line.global.sysroot || line.global.from_dump)) {
    throw UsageError("--machine excludes --sysroot and --from-dump");
  }
  if (line.global.bundle && line.global.no_bundle) {
    throw UsageError("--bundle and --no-bundle exclude each other");
  }
  if (line.global.fallback && line.global.no_fallback) {
    throw UsageError("--fallback and --no-fallback exclude each other");
  }
  return line;
}

// Expects options that passed ParseCommandLine, so at most one of the two machine sources below
// applies. A UsageError leaves the settings made before it in place.
void ApplyGlobalOptions(const GlobalOptions& options) {
  if (options.machine) {
    char error[1024] = {0};
    if (*options.machine == "-") {
      // Read with the same cap as a profile file; the message names standard input.
      if (!QoSetupUseMachineProfileStream(STDIN_FILENO, error, sizeof error)) {
        throw UsageError(error);
      }
    } else if (!QoSetupUseMachineProfileFile(options.machine->c_str(), error, sizeof error)) {
      throw UsageError(error);
    }
  }
  if (options.sysroot || options.from_dump) {
    char error[1024] = {0};
    if (!QoSetupUseHostMachineAt(options.sysroot ? options.sysroot->c_str() : nullptr,
                                 options.from_dump ? options.from_dump->c_str() : nullptr, error,
                                 sizeof error)) {
      throw UsageError(error);
    }
  }
  if (options.no_bundle) QoSetupRegisterBundle(kBundleIdentifier, nullptr);
  if (options.bundle && !QoSetupRegisterBundle(kBundleIdentifier, options.bundle->c_str())) {
    throw UsageError(*options.bundle + ": not a directory");
  }
  if (options.no_fallback) QoSetupSetFallbackPath(kBundleIdentifier, kNoFallbackPath);
  if (options.fallback) QoSetupSetFallbackPath(kBundleIdentifier, options.fallback->c_str());
  if (options.language) QoSetupSetPreferredLanguages(options.language->c_str());
  if (options.locale) QoSetupSetCurrentLocale(options.locale->c_str());
  // Comes last because it asks the registered bundle which language it chose, which depends on the
  // settings above.
  if (options.language) WarnIfLanguageNotShipped(*options.language);
}

namespace {
// The two failures stay apart so that ReadInteger can word a different message for each.
enum class Reading { kNumber, kNotInteger, kTooLarge };

// The magnitude of an integer word without its sign: decimal, or hexadecimal after 0x.
Reading ReadMagnitude(const std::string& word, unsigned long long* value) {
  // A bare "0x" is too short to count as hexadecimal and is then refused as decimal because of its
  // x.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const std::string digits = hex ? word.substr(2) : word;
  // strtoull itself would accept leading blanks, a sign or a second 0x, so anything but digits is
  // refused first; "--5" fails here on its second dash.
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                            std::string::npos) {
    return Reading::kNotInteger;
  }
  // strtoull sets errno only on failure, and its overflow result is also a valid maximum, so a
  // stale ERANGE would reject a good number.
  errno = 0;
  *value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  return errno == ERANGE ? Reading::kTooLarge : Reading::kNumber;
}

// Reads a signed or unsigned word; the magnitude must not pass the limit of its sign.
unsigned long long ReadInteger(const std::string& word, unsigned long long negative_limit,
                               unsigned long long positive_limit, const std::string& what,
                               bool* negative) {
  *negative = !word.empty() && word[0] == '-';
  unsigned long long magnitude = 0;
  const Reading reading = ReadMagnitude(*negative ? word.substr(1) : word, &magnitude);
  if (reading == Reading::kNotInteger) throw UsageError(what + ": not an integer: " + word);
  // An overflowed magnitude is the largest unsigned value, which would pass a limit of that same
  // size, so the reading is tested as well.
  if (reading == Reading::kTooLarge || magnitude > (*negative ? negative_limit : positive_limit)) {
    throw UsageError(what + ": out of range: " + word);
  }
  return magnitude;
}
}  // namespace

// With a negative limit of 0, "-1" is out of range instead of wrapping to a huge number.
unsigned long long ParseUnsigned(const std::string& word, unsigned long long maximum,
                                 const std::string& what) {
  bool negative = false;
  return ReadInteger(word, 0, maximum, what, &negative);  // "-0" is 0
}

long long ParseInteger(const std::string& word, long long minimum, unsigned long long maximum,
                       const std::string& what) {
  bool negative = false;
  // The minimum's magnitude is formed without negating the minimum itself, which would overflow
  // for the lowest long long: -128 gives 127 + 1 = 128.
  const unsigned long long magnitude = ReadInteger(
      word, static_cast<unsigned long long>(-(minimum + 1)) + 1, maximum, what, &negative);
  // A maximum above the signed range lets larger values through; they come back with the same
  // bits, so 18446744073709551615 becomes -1. Zero returns here because the subtraction below
  // would wrap.
  if (!negative || magnitude == 0) return static_cast<long long>(magnitude);
  // Subtracting 1 before the cast keeps 9223372036854775808 within the signed range; for "-5" this
  // is -4 - 1.
  return -static_cast<long long>(magnitude - 1) - 1;
}

}  // namespace qvn_tool
