// SPDX-License-Identifier: MIT
// The translation check: the string tables of a bundle's strings/ folder against its English
// tables. Every table of every language folder is read through the property-list reader; a
// fault is reported with the file and the key it concerns.
#ifndef QVN_TESTS_RESOURCES_TRANSLATION_CHECK_H
#define QVN_TESTS_RESOURCES_TRANSLATION_CHECK_H

#include <compare>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace translation_check {

// One conversion of a format: the argument it takes (counted from 1, positional or next in
// sequence) and its conversion character (%i counts as %d: they write the same text).
struct Conversion {
  size_t argument = 0;
  char conversion = 0;
  auto operator<=>(const Conversion&) const = default;
};

// The conversions of `format` as the library's expander reads it (%% is text, not a
// conversion), or nullopt when the expander would refuse it whatever the arguments: malformed,
// truncated, a width past its limit, or a conversion it does not know.
std::optional<std::vector<Conversion>> FormatConversions(std::string_view format);

// A key that translations may leave out, in the languages listed ("*" for every one), and why.
struct Absence {
  std::string table;
  std::string key;
  std::vector<std::string> languages;
  std::string reason;
};

struct Rules {
  std::string development_language = "en";
  // Per table, texts the library makes itself in English and looks up as keys (the processor
  // kinds): a translation may hold only these and the English table's keys, and the English
  // text of each is the key itself.
  std::map<std::string, std::set<std::string>> made_texts;
  std::vector<Absence> absences;
  std::string absences_file;  // where the absences were read from, for messages
};

// A fault in `file` (relative to the strings folder), about `key` (empty: the file as a whole).
struct Problem {
  std::string file;
  std::string key;
  std::string what;
  auto operator<=>(const Problem&) const = default;
};

// "de/Quorvane.plist: key \"GHzFormat\": <what>".
std::string Describe(const Problem& problem);
std::string Describe(const std::vector<Problem>& problems);

// Every fault of the tables under `strings_dir` (a bundle's strings/ folder), sorted by file and
// key. Checks, for every language folder: that the bundle's language choice picks the folder
// for its own tag; that every file is a well-formed UTF-8 property list whose top level is a
// dictionary of texts; and, for translations, that every key of the English table (and every
// made text) is present unless listed as absent, no other key is, no text is empty, and every
// text takes the same conversions, in order or positionally, as its English text.
std::vector<Problem> CheckStringTables(const std::filesystem::path& strings_dir,
                                       const Rules& rules);

// The absences listed in a JSON file (see docs/translating.md); a file that cannot be read
// adds a problem.
std::vector<Absence> ReadAbsences(const std::filesystem::path& file,
                                  std::vector<Problem>& problems);

}  // namespace translation_check

#endif
