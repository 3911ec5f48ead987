// SPDX-License-Identifier: MIT
// qvn info [--explain | -J | --json | --format text|json|prometheus]: the computer's summary.
#include <cstdio>

#include "commands.h"
#include "info_formats.h"
#include "machine_facts.h"
#include "options.h"
#include "output.h"
#include "qo/qo.h"

namespace qvn_tool {

namespace {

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
      choose(FormatNamed(words[++i]));
    } else if (word.rfind("--format=", 0) == 0) {
      choose(FormatNamed(word.substr(9)));
    } else {
      throw UsageError("info: unknown word " + word);
    }
  }
  if (explain && format.value_or(InfoFormat::kText) != InfoFormat::kText) {
    throw UsageError("info: --explain is for the text summary (--json has \"sources\")");
  }
  return {format.value_or(InfoFormat::kText), explain};
}

}  // namespace

int RunInfo(const std::vector<std::string>& words, bool on_this_computer) {
  const auto [format, explain] = ParseInfoWords(words);
  if (format == InfoFormat::kPrometheus) {
    // A fleet's labels stay the same on every computer, whatever its language settings.
    QoSetupSetPreferredLanguages("en");
    QoSetupSetCurrentLocale("POSIX");
  }
  AskedMachine machine = AskMachine();
  switch (format) {
    case InfoFormat::kText:
      MarkWhatRootWouldShow(machine.facts, on_this_computer);
      Print(InfoAsText(machine.facts, explain));
      break;
    case InfoFormat::kJson: Print(InfoAsJson(machine)); break;
    case InfoFormat::kPrometheus: Print(InfoAsPrometheus(machine)); break;
  }
  return 0;
}

int RunDumpProfile(const std::vector<std::string>& words) {
  if (!words.empty()) throw UsageError("dump-profile takes no words");
  QoStringRef profile = QoSetupCopyMachineProfile();
  if (profile == nullptr) {
    std::fputs("qvn: the machine could not be written as a profile\n", stderr);
    return 1;
  }
  Print(std::string_view(QoStringGetUTF8(profile), QoStringGetUTF8Length(profile)));
  Print("\n");
  QoRelease(profile);
  return 0;
}

}  // namespace qvn_tool
