// SPDX-License-Identifier: MIT
#include "resources/translation_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "qo/qo.h"

namespace translation_check {
namespace {

namespace fs = std::filesystem;
using Texts = std::map<std::string, std::string>;

// The expander refuses widths, precisions and positions above this.
constexpr size_t kMaxFormatWidth = 4096;

// Decimal digits at `at`, if any; false when the number passes the expander's limit.
bool ReadNumber(std::string_view format, size_t& at, size_t& value, bool& present) {
  // Both outputs are reset first, so a call that finds no digit gives 0 with `present` false and
  // still succeeds.
  value = 0;
  present = false;
  while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
    present = true;
    value = value * 10 + static_cast<size_t>(format[at++] - '0');
    // Testing after each digit keeps the value small however long the number is: 4096 passes, 4097
    // stops here, and the multiplication cannot overflow.
    if (value > kMaxFormatWidth) return false;
  }
  return true;
}

// False at the end of the format, so callers can test the next character without a bounds check of
// their own.
bool IsOneOf(std::string_view set, size_t at, std::string_view format) {
  return at < format.size() && set.find(format[at]) != std::string_view::npos;
}

// The argument a "%N$" prefix at `at` names, moving past it; 0 when there is none, nullopt for
// "%0$".
std::optional<size_t> ReadPosition(std::string_view format, size_t& at) {
  // In "%2$s" this reads 2 and the "$", returning 2 with `at` on the "s". In "%08d" no "$"
  // follows, so `at` goes back to the "0". A number over the limit is rewound too, and
  // SkipModifiers then refuses it.
  size_t start = at;
  size_t number;
  bool present;
  if (ReadNumber(format, at, number, present) && present && IsOneOf("$", at, format)) {
    // Position 0 has to be refused here, because a returned 0 means that no position was given.
    if (number == 0) return std::nullopt;
    ++at;
    return number;
  }
  at = start;  // not positional: the digits are flags and width
  return 0;
}

// Flags, width, precision and length modifier; false when a number passes the limit.
bool SkipModifiers(std::string_view format, size_t& at) {
  // The numbers are read only to move past them and to enforce the limit; their values are
  // dropped.
  size_t number;
  bool present;
  while (IsOneOf("-0+ #", at, format)) ++at;
  if (!ReadNumber(format, at, number, present)) return false;
  if (IsOneOf(".", at, format)) {
    ++at;
    // A point without digits, as in "%.d", is accepted, since ReadNumber succeeds on no digits.
    if (!ReadNumber(format, at, number, present)) return false;
  }
  if (IsOneOf("h", at, format) || IsOneOf("l", at, format)) {
    const char first = format[at++];
    // Only the same letter may follow, which admits "hh" and "ll". In "%hld" the "l" is left over,
    // and the caller refuses it as a conversion.
    if (IsOneOf(std::string_view(&first, 1), at, format)) ++at;
  } else if (IsOneOf("qjzt", at, format)) {
    ++at;
  }
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Every position is written out, so "%s %d" is listed as "%1$s %2$d" and can be compared with a
// translation that reorders its arguments.
std::string ListOf(std::vector<Conversion> conversions) {
  if (conversions.empty()) return "no conversions";
  std::string text;
  for (const Conversion& c : conversions) {
    text += text.empty() ? "" : " ";
    text += "%" + std::to_string(c.argument) + "$" + c.conversion;
  }
  return text;
}

// An empty file gives an empty string; nullopt means only that the file could not be opened.
// Binary mode keeps the bytes as they are on disk.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string TextOf(QoTypeRef string) {
  // Built with the explicit length, so a zero byte inside the text does not cut it short.
  return std::string(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
}

// A table as read: its texts, and the keys whose value is no text (reported once, as such).
struct Table {
  Texts texts;
  std::set<std::string> not_texts;
};

// The context of CollectText. Its references point at ReadTable's arguments, so it must not
// outlive that call.
struct Reading {
  const std::string& file;
  std::vector<Problem>& problems;
  Table table;
};

void CollectText(QoTypeRef key, QoTypeRef value, void* context) {
  auto* reading = static_cast<Reading*>(context);
  const std::string name = TextOf(key);  // the reader makes every <key> a string
  if (!QoIsString(value)) {
    reading->problems.push_back({reading->file, name, "not a text (<string> expected)"});
    // Remembering the key keeps CheckTranslation from also reporting it as missing.
    reading->table.not_texts.insert(name);
    return;
  }
  reading->table.texts.emplace(name, TextOf(value));
}

// The texts of the table at `path`, through the property-list reader; nullopt (with a
// problem) when the file is no UTF-8 XML property list with a dictionary at the top level.
std::optional<Table> ReadTable(const fs::path& path, const std::string& file,
                               std::vector<Problem>& problems) {
  std::optional<std::string> bytes = ReadBytes(path);
  if (!bytes) {
    problems.push_back({file, "", "cannot be read"});
    return std::nullopt;
  }
  QoStringRef error = nullptr;
  QoTypeRef plist = QoPropertyListCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes->data()),
                                                  bytes->size(), &error);
  std::optional<Table> table;
  if (plist == nullptr) {
    problems.push_back(
        {file, "", "not a property list: " + (QoIsString(error) ? TextOf(error) : "unreadable")});
  } else if (!QoIsDictionary(plist)) {
    problems.push_back({file, "", "the top level is not a dictionary"});
  } else {
    Reading reading{file, problems, {}};
    QoDictionaryApplyFunction(plist, CollectText, &reading);
    // The table holds copies of the texts, so it stays valid after the property list is released
    // below.
    table = std::move(reading.table);
  }
  QoRelease(plist);
  QoRelease(error);
  return table;
}

// Directory iteration has no defined order, so the names are sorted. A directory that cannot be
// opened gives an empty list instead of an exception.
std::vector<std::string> SortedEntries(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The language the bundle at `bundle_dir` chooses when `tag` is the only preferred language.
std::string ChosenFor(const fs::path& bundle_dir, const std::string& tag) {
  QoURLRef url = QoURLCreateWithFileSystemPath(bundle_dir.c_str(), true);
  QoBundleRef bundle = QoBundleCreateWithLocation(url);
  // The preference is a setting outside the bundle, so it has to be in place before the choice is
  // asked for. It is cleared again below so that later lookups do not run with this tag.
  QoSetupSetPreferredLanguages(tag.c_str());
  QoStringRef chosen = QoBundleCopyChosenLanguage(bundle);
  std::string language = QoIsString(chosen) ? TextOf(chosen) : "";
  QoSetupSetPreferredLanguages(nullptr);
  QoRelease(chosen);
  QoRelease(bundle);
  QoRelease(url);
  return language;
}

// What one run of the check knows: the English texts of every table and the rules.
class Checker {
 public:
  // The directory is copied but the rules are only referred to, so they must outlive the checker.
  Checker(const fs::path& strings_dir, const Rules& rules) : dir_(strings_dir), rules_(rules) {}

  std::vector<Problem> Run() {
    std::vector<std::string> languages;
    for (const std::string& name : SortedEntries(dir_)) {
      if (!fs::is_directory(dir_ / name)) {
        Report(name, "", "not a language folder");
      } else {
        languages.push_back(name);
        CheckTag(name);
      }
    }
    // The references must be complete before the next two steps, which look up absences and
    // translations in them.
    ReadReferences();
    CheckAbsences();
    for (const std::string& language : languages) CheckLanguage(language);
    // Sorting makes the list independent of the order in which the checks ran.
    std::sort(problems_.begin(), problems_.end());
    // The list is moved out, so a checker is good for one run.
    return std::move(problems_);
  }

 private:
  void Report(std::string file, std::string key, std::string what) {
    problems_.push_back({std::move(file), std::move(key), std::move(what)});
  }

  static std::string FileOf(const std::string& language, const std::string& table) {
    return language + "/" + table + ".plist";
  }

  void CheckTag(const std::string& language) {
    // The parent of the strings directory is opened as the bundle: for resources/strings/de that
    // is resources, asked with "de" as the only preference. A folder the choice does not pick
    // would hold texts nobody sees.
    const std::string chosen = ChosenFor(dir_.parent_path(), language);
    if (chosen == language) return;
    Report(language + "/", "",
           "the language choice picks " + Quoted(chosen) + ", not this folder, for " +
               Quoted(language) + ": name the folder by its language tag (zh-Hans, pt-BR)");
  }

  // The English text of every key of every table: the English tables' own, and the texts the
  // library makes, which stand for themselves.
  void ReadReferences() {
    const std::string& english = rules_.development_language;
    for (const std::string& name : SortedEntries(dir_ / english)) {
      fs::path path = dir_ / english / name;
      // Skipped without a report here, because CheckLanguage visits the English folder too and
      // reports such entries.
      if (path.extension() != ".plist" || !fs::is_regular_file(path)) continue;
      const std::string table = path.stem().string();
      const std::string file = FileOf(english, table);
      std::optional<Table> read = ReadTable(path, file, problems_);
      // The entry is made before the result is looked at, so an English table that cannot be read
      // still counts as existing and its translations are not reported as having no such table.
      Texts& reference = references_[table];
      if (!read) continue;
      for (const auto& [key, text] : read->texts) {
        // Reported once here; CheckText then passes over any translation whose English text is
        // malformed.
        if (!FormatConversions(text)) Report(file, key, "malformed format " + Quoted(text));
        // A made table's English keys are checked as the translations' are, below.
        if (!IsMadeTable(table) || rules_.made_texts.at(table).count(key) != 0) {
          reference.emplace(key, text);
        }
      }
    }
    for (const auto& [table, made] : rules_.made_texts) {
      Texts& reference = references_[table];
      // emplace keeps a text the English table already gave for this key; otherwise the made text
      // stands for itself. A made table without an English file gets its reference here.
      for (const std::string& text : made) reference.emplace(text, text);
    }
  }

  bool IsMadeTable(const std::string& table) const { return rules_.made_texts.count(table) != 0; }

  bool MayBeAbsent(const std::string& table, const std::string& key,
                   const std::string& language) const {
    // Table, key and language must all match one absence; "*" among its languages stands for every
    // language.
    return std::any_of(rules_.absences.begin(), rules_.absences.end(), [&](const Absence& a) {
      return a.table == table && a.key == key &&
             std::any_of(a.languages.begin(), a.languages.end(),
                         [&](const std::string& l) { return l == "*" || l == language; });
    });
  }

  // Finds absences that have outlived their table or key, which would otherwise excuse nothing and
  // go unnoticed.
  void CheckAbsences() {
    for (const Absence& absence : rules_.absences) {
      auto table = references_.find(absence.table);
      if (table == references_.end()) {
        Report(rules_.absences_file, absence.key, "no table " + Quoted(absence.table));
      } else if (table->second.count(absence.key) == 0) {
        Report(rules_.absences_file, absence.key, "not a key of " + Quoted(absence.table));
      }
    }
  }

  void CheckLanguage(const std::string& language) {
    std::set<std::string> seen;
    for (const std::string& name : SortedEntries(dir_ / language)) {
      fs::path path = dir_ / language / name;
      if (path.extension() != ".plist" || !fs::is_regular_file(path)) {
        Report(language + "/" + name, "", "not a string table (<table>.plist expected)");
        continue;
      }
      const std::string table = path.stem().string();
      // Noted before the file is read, so a table that is present but unreadable is not also
      // reported as missing.
      seen.insert(table);
      const std::string file = FileOf(language, table);
      auto reference = references_.find(table);
      if (reference == references_.end()) {
        Report(file, "", "no such table in " + Quoted(rules_.development_language));
        continue;
      }
      std::optional<Table> read = ReadTable(path, file, problems_);
      if (!read) continue;
      // The English texts are the reference themselves, so they are not compared again. A made
      // table's keys are still checked, because ReadReferences leaves unknown ones out of the
      // reference.
      if (language == rules_.development_language) {
        if (IsMadeTable(table)) CheckNoUnknownKeys(file, table, read->texts, reference->second);
        continue;
      }
      CheckTranslation(file, table, language, *read, reference->second);
    }
    if (language == rules_.development_language) return;
    for (const auto& [table, reference] : references_) {
      if (seen.count(table) != 0) continue;
      // Only texts that may not be absent count: with five keys and two listed absences the report
      // says 3, and a table whose keys may all be absent needs no file.
      size_t wanted = 0;
      for (const auto& entry : reference) {
        if (!MayBeAbsent(table, entry.first, language)) ++wanted;
      }
      if (wanted != 0) {
        Report(FileOf(language, table), "",
               "missing: the table has " + std::to_string(wanted) + " texts to translate");
      }
    }
  }

  void CheckNoUnknownKeys(const std::string& file, const std::string& table, const Texts& texts,
                          const Texts& reference) {
    for (const auto& entry : texts) {
      if (reference.count(entry.first) != 0) continue;
      Report(file, entry.first,
             IsMadeTable(table) ? "unknown key: not a text the library makes"
                                : "unknown key: not in the English table");
    }
  }

  void CheckTranslation(const std::string& file, const std::string& table,
                        const std::string& language, const Table& read, const Texts& reference) {
    CheckNoUnknownKeys(file, table, read.texts, reference);
    for (const auto& [key, english] : reference) {
      auto found = read.texts.find(key);
      if (found == read.texts.end()) {
        // A key whose value was not a text has its own report already, so it is not called missing
        // as well.
        if (!MayBeAbsent(table, key, language) && read.not_texts.count(key) == 0) {
          Report(file, key,
                 "missing (English: " + Quoted(english) +
                     "): translate it, or list it as a deliberate absence");
        }
        continue;
      }
      CheckText(file, key, found->second, english);
    }
  }

  void CheckText(const std::string& file, const std::string& key, const std::string& text,
                 const std::string& english) {
    // An empty translation is accepted only where the English text is empty too.
    if (text.empty() && !english.empty()) return Report(file, key, "empty text");
    std::optional<std::vector<Conversion>> wanted = FormatConversions(english);
    if (!wanted) return;  // reported with the English table
    std::optional<std::vector<Conversion>> found = FormatConversions(text);
    if (!found) return Report(file, key, "malformed format " + Quoted(text));
    // Sorting both lists lets a translation reorder its arguments: "%2$s: %1$d" matches English
    // "%d %s", as both become argument 1 with d and argument 2 with s. Using an argument twice
    // where English uses it once still differs, because the lists have different lengths.
    std::sort(wanted->begin(), wanted->end());
    std::sort(found->begin(), found->end());
    if (*found == *wanted) return;
    Report(file, key,
           Quoted(text) + " takes " + ListOf(*found) + " where English " + Quoted(english) +
               " takes " + ListOf(*wanted));
  }

  const fs::path dir_;
  const Rules& rules_;
  // Table name to key to English text. ReadReferences fills it, and the later checks only read it.
  std::map<std::string, Texts> references_;
  std::vector<Problem> problems_;
};

}  // namespace

// Gives the conversions in the order written, or nullopt for a malformed format. "100%%" has none,
// while "100%" is malformed because nothing follows the sign. Flags, width, precision and length
// are checked but not returned, so "%ld" and "%5d" both count as argument 1 with d.
std::optional<std::vector<Conversion>> FormatConversions(std::string_view format) {
  std::vector<Conversion> conversions;
  size_t next_in_sequence = 0;
  size_t at = 0;
  while (at < format.size()) {
    if (format[at++] != '%') continue;
    if (IsOneOf("%", at, format)) {
      ++at;
      continue;
    }
    std::optional<size_t> position = ReadPosition(format, at);
    // The order matters: each step moves `at` past its own part, and the conversion letter is
    // expected where SkipModifiers stopped.
    if (!position || !SkipModifiers(format, at) || !IsOneOf("diuxXocs@", at, format)) {
      return std::nullopt;
    }
    char conversion = format[at++];
    // "i" and "d" are treated as one conversion, so a translation may use either.
    if (conversion == 'i') conversion = 'd';
    // The sequence advances only for conversions without a position: "%2$s %d" gives argument 2
    // with s, then argument 1 with d.
    conversions.push_back({*position != 0 ? *position : ++next_in_sequence, conversion});
  }
  return conversions;
}

std::string Describe(const Problem& problem) {
  std::string text = problem.file;
  // Problems of a whole file have an empty key and are written without the key part.
  if (!problem.key.empty()) text += ": key " + Quoted(problem.key);
  return text + ": " + problem.what;
}

std::string Describe(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& problem : problems) text += Describe(problem) + "\n";
  return text;
}

std::vector<Problem> CheckStringTables(const std::filesystem::path& strings_dir,
                                       const Rules& rules) {
  return Checker(strings_dir, rules).Run();
}

std::vector<Absence> ReadAbsences(const std::filesystem::path& file,
                                  std::vector<Problem>& problems) {
  const std::string name = file.filename().string();
  std::optional<std::string> bytes = ReadBytes(file);
  // With exceptions switched off, bad JSON gives a discarded value. An unopened file is given the
  // same value, so one test below covers both.
  nlohmann::json document = bytes ? nlohmann::json::parse(*bytes, nullptr, false)
                                  : nlohmann::json(nlohmann::json::value_t::discarded);
  // The object test has to come before the member access, which throws on other JSON types. A
  // missing "absences" reads as null and so is no array.
  if (document.is_discarded() || !document.is_object() || !document["absences"].is_array()) {
    problems.push_back({name, "", "not a JSON object with an \"absences\" array"});
    return {};
  }
  std::vector<Absence> absences;
  for (const nlohmann::json& group : document["absences"]) {
    // Each test guards those after it: value() needs an object, and the reason is read as a string
    // only once it is known to be one.
    const bool well_formed = group.is_object() &&
                             group.value("table", nlohmann::json()).is_string() &&
                             group.value("reason", nlohmann::json()).is_string() &&
                             !group["reason"].get<std::string>().empty() &&
                             group.value("languages", nlohmann::json()).is_array() &&
                             group.value("keys", nlohmann::json()).is_array();
    if (!well_formed) {
      problems.push_back({name, "",
                          "an absence needs \"table\", \"languages\", \"keys\" and a \"reason\": " +
                              group.dump()});
      // Only this group is dropped; the others are still read.
      continue;
    }
    // The arrays were checked but not their elements, so a number among the keys or languages
    // shows up as an exception from the conversion.
    try {
      for (const std::string& key : group["keys"].get<std::vector<std::string>>()) {
        // Each key becomes an absence of its own: a group with three keys adds three, all with the
        // same languages and reason.
        absences.push_back({group["table"].get<std::string>(), key,
                            group["languages"].get<std::vector<std::string>>(),
                            group["reason"].get<std::string>()});
      }
    } catch (const nlohmann::json::exception&) {
      problems.push_back({name, "", "keys and languages are lists of strings: " + group.dump()});
    }
  }
  return absences;
}

}  // namespace translation_check
