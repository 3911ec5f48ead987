// SPDX-License-Identifier: MIT
// What `qvn --help` and `qvn COMMAND --help` print.
#include "usage.h"

#include "calls.h"

namespace qvn_tool {

namespace {

// The command lines, without the "usage: " before them.
constexpr const char* kInfoForm =
    "qvn [GLOBAL OPTIONS] info [--explain | -J | --json | --format text|json|prometheus]\n";
constexpr const char* kCallForm =
    "qvn [GLOBAL OPTIONS] call [-J | --json] [--repeat N] [--threads T] FUNCTION [ARG ...]\n";
constexpr const char* kDumpForm = "qvn [GLOBAL OPTIONS] dump-profile\n";

// Adjacent literals join into one string, so the language entry's split before the comma prints as
// a single line. Option descriptions start at column 20, and continuation lines are indented by 20
// spaces to match.
constexpr const char* kGlobalOptions =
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
    "  --locale ID       the current locale for numbers (en_US, de_DE, POSIX, ...)\n"
    "  -J, --json        before info or call: the same as after it\n"
    "  -v, --verbose     info, dump-profile: show every line the library writes (as qvn: ...\n"
    "                    on standard error), not only those that add to the summary\n";

// The leading newline leaves a blank line after the command form, which already ends its own line.
// The option texts of the other two commands begin the same way.
constexpr const char* kInfoOptions =
    "\n"
    "Prints what the computer (or the machine profile) is, one labelled line a fact; qvn\n"
    "without a command does the same.\n"
    "  --explain         under each line, the sources tried with the reason each gave nothing\n"
    "  -J, --json        one JSON object (schema 1), null for a fact not stated\n"
    "  --format FORMAT   text (the default), json, or prometheus (metrics for a fleet)\n";

constexpr const char* kCallOptions =
    "\n"
    "Makes one call of a library function and prints its result.\n"
    "  -J, --json        the result as one JSON line: {\"result\": ...}\n"
    "  --repeat N        make the call N times on each thread, each in a pool of its own\n"
    "  --threads T       T threads call at once; the JSON line adds the run's figures\n"
    "ARG words: integers in decimal or 0x hexadecimal, booleans true, false or an integer\n"
    "(its lowest byte decides), strings as given; [string] may be left out.\n";

constexpr const char* kDumpOptions =
    "\n"
    "Writes the machine in use (this computer, or the --machine profile) as a machine profile\n"
    "to standard output, to replay anywhere with --machine.\n";

// The brackets around an optional string are part of its name here, so the list shows it in the
// same notation as the command forms.
const char* KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::kUInt32: return "uint32";
    case ArgKind::kInt32: return "int32";
    case ArgKind::kUInt64: return "uint64";
    case ArgKind::kBool: return "bool";
    case ArgKind::kString: return "string";
    case ArgKind::kOptionalString: return "[string]";
  }
  // Reached only for a value that matches no case. Without it, such a value would run off the end
  // of a function that must return a pointer.
  return "?";
}

}  // namespace

// Builds one indented line per name, in the order CallNames gives them. A function taking a uint32
// and an optional string is listed as its name followed by " uint32 [string]".
std::string FunctionList() {
  std::string text = "functions for call, with their arguments:\n";
  for (const std::string& name : CallNames()) {
    text += "  " + name;
    // The result of FindCall is dereferenced unchecked, so it must find every name that CallNames
    // returns.
    for (ArgKind kind : FindCall(name)->parameters) text += std::string(" ") + KindName(kind);
    text += "\n";
  }
  return text;
}

std::string GeneralUsage() {
  // Starting from a std::string makes each + a string concatenation, as two literals cannot be
  // added. The seven spaces match the width of "usage: ", which lines up the forms below the
  // first.
  return std::string("usage: ") + kInfoForm + "       " + kCallForm + "       " + kDumpForm +
         "       qvn [GLOBAL OPTIONS]              (the same as info)\n"
         "       qvn -h | --help | -V | --version\n"
         "       qvn COMMAND --help\n\n" +
         kGlobalOptions + "\n" + FunctionList();
}

std::string CommandUsage(const std::string& command) {
  const std::string usage = "usage: ";
  if (command == "info") return usage + kInfoForm + kInfoOptions;
  if (command == "call") return usage + kCallForm + kCallOptions + "\n" + FunctionList();
  // Any command other than info and call ends up here, help and version included, so a caller must
  // sort out other words first.
  return usage + kDumpForm + kDumpOptions;
}

}  // namespace qvn_tool
