// SPDX-License-Identifier: MIT
// qvn info [--explain | -J | --json | --format text|json|prometheus]: the computer's summary.
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "output.h"
#include "qo/qo.h"
#include "qo_text.h"
#include "quorvane.h"

namespace qvn_tool {

namespace {

// Turns the words after `info` into a format and an explain flag, then has the library compose the
// whole summary in the form those name. Wrong words throw UsageError before the library is asked
// for anything. Both commands print what the library returns, or report on standard error and
// return 1 when it returns no text.
enum class InfoFormat { kText, kJson, kPrometheus };

InfoFormat FormatNamed(const std::string& name) {
  if (name == "text") return InfoFormat::kText;
  if (name == "json") return InfoFormat::kJson;
  if (name == "prometheus") return InfoFormat::kPrometheus;
  throw UsageError("info: unknown format " + name + " (text, json, prometheus)");
}

struct InfoWords {
  InfoFormat format = InfoFormat::kText;
  bool explain = false;
};

InfoWords ParseInfoWords(const std::vector<std::string>& words) {
  std::optional<InfoFormat> format;
  bool explain = false;
  // Repeating a format is accepted, naming two is not: "--json --format=json" passes, "--json
  // --format text" throws.
  auto choose = [&format](InfoFormat chosen) {
    if (format && *format != chosen) throw UsageError("info: more than one format given");
    format = chosen;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--explain") {
      explain = true;
    } else if (word == "--json" || word == "-J") {
      choose(InfoFormat::kJson);
    } else if (word == "--format") {
      if (i + 1 >= words.size()) throw UsageError("--format needs a value");
      // The increment consumes the value, so the loop does not read it again as a word of its own.
      choose(FormatNamed(words[++i]));
    } else if (word.rfind("--format=", 0) == 0) {
      // "--format=" is 9 characters long; with nothing after it the name is empty and FormatNamed
      // throws.
      choose(FormatNamed(word.substr(9)));
    } else {
      throw UsageError("info: unknown word " + word);
    }
  }
  // Tested after the loop so that the order of the words does not matter. An explicit "--format
  // text" still goes with --explain.
  if (explain && format.value_or(InfoFormat::kText) != InfoFormat::kText) {
    throw UsageError("info: --explain is for the text summary (--json has \"sources\")");
  }
  return {format.value_or(InfoFormat::kText), explain};
}

// The summary's form for the words.
const char* SummaryForm(const InfoWords& words) {
  switch (words.format) {
    case InfoFormat::kText: return words.explain ? "explain" : "text";
    case InfoFormat::kJson: return "json";
    case InfoFormat::kPrometheus: return "prometheus";
  }
  return "text";
}

}  // namespace

int RunInfo(const std::vector<std::string>& words) {
  const InfoWords info = ParseInfoWords(words);
  if (info.format == InfoFormat::kPrometheus) {
    // A fleet's labels stay the same on every computer, whatever its language settings.
    QoSetupSetPreferredLanguages("en");
    // Both settings must be in place before the summary is composed below, as its labels depend on
    // them.
    QoSetupSetCurrentLocale("POSIX");
  }
  const std::optional<std::string> summary = TakeText(QVN_CopyComputerSummary(SummaryForm(info)));
  if (!summary) {
    std::fputs("qvn: the summary could not be made\n", stderr);
    return 1;
  }
  Print(*summary);
  return 0;
}

int RunDumpProfile(const std::vector<std::string>& words) {
  if (!words.empty()) throw UsageError("dump-profile takes no words");
  const std::optional<std::string> profile = TakeText(QoSetupCopyMachineProfile());
  if (!profile) {
    std::fputs("qvn: the machine could not be written as a profile\n", stderr);
    return 1;
  }
  Print(*profile);
  // The profile gets a line end here, while the summary above is printed exactly as returned.
  Print("\n");
  return 0;
}

}  // namespace qvn_tool
