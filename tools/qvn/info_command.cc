// SPDX-License-Identifier: MIT
// qvn info [--json]: the computer's summary, one labelled line per fact.
#include <syslog.h>

#include <cstdio>

#include "commands.h"
#include "options.h"

namespace qvn_tool {

namespace {

struct Fact {
  const char* label;
  const char* key;  // stable snake_case key of the JSON form
  const char* function;
  std::vector<std::string> arguments;
};

const std::vector<Fact>& Facts() {
  static const std::vector<Fact> facts = {
      {"Model Name", "model_name", "QVN_CopyComputerModelName", {"false"}},
      {"Model Identifier", "model_identifier", "QVN_CopyComputerModelName", {"true"}},
      {"Processor", "processor", "QVN_CopyCurrentCPUDescription", {}},
      {"Memory", "memory", "QVN_CopyCurrentRAMDescriptionWithType", {}},
      {"Memory Upgradable", "memory_upgradable", "QVN_PhysicalMemoryIsUpgradable", {}},
      {"Bus Speed", "bus_speed", "QVN_CopyCurrentBusSpeedDescription", {}},
      {"Serial Number", "serial_number", "QVN_CopyIOPlatformSerialNumberString", {}},
      {"Configuration Code", "configuration_code", "QVN_CopyMachineConfigurationCode", {}},
      {"Board Identifier", "board_identifier", "QVN_GetComputerUniqueIdentfier", {}},
      {"Hardware UUID", "hardware_uuid", "QVN_CopyHostUUID", {}},
  };
  return facts;
}

// The summary keeps standard output for itself: what the library writes while it is asked
// (such as a note that the UUID could not be read) goes to standard error, log lines to the log.
void DivertLibraryLines(QoWriter writer, const char* text, void*) {
  switch (writer) {
    case kQoWriterErrorLog:
    case kQoWriterSystemLog: syslog(LOG_ERR, "%s", text); break;
    case kQoWriterStdoutText:
    case kQoWriterStdoutLine:
    case kQoWriterStderrDescription: std::fprintf(stderr, "%s\n", text); break;
  }
}

CallResult Ask(const Fact& fact) {
  const CallSpec* callee = FindCall(fact.function);
  if (callee == nullptr) return {};
  CallArgs args;
  for (const std::string& word : fact.arguments) {
    CallArgs::Value value;
    value.u = word == "true";
    args.values_.push_back(value);
  }
  const QoPoolToken pool = QoPoolPush();
  CallResult result = callee->invoke(args);
  QoPoolPop(pool);
  return result;
}

}  // namespace

int RunInfo(const std::vector<std::string>& words) {
  bool json = false;
  for (const std::string& word : words) {
    if (word != "--json") throw UsageError("info: unknown word " + word);
    json = true;
  }
  QoSetupSetWriterHook(&DivertLibraryLines, nullptr);
  std::vector<CallResult> results;
  for (const Fact& fact : Facts()) results.push_back(Ask(fact));
  QoSetupSetWriterHook(nullptr, nullptr);

  std::string out;
  if (json) {
    out = "{";
    for (size_t i = 0; i < results.size(); ++i) {
      out += (i ? ", \"" : "\"") + std::string(Facts()[i].key) + "\": " + ResultAsJson(results[i]);
    }
    out += "}\n";
  } else {
    for (size_t i = 0; i < results.size(); ++i) {
      std::string label = std::string(Facts()[i].label) + ":";
      label.resize(20, ' ');
      std::string value = ResultAsText(results[i]);
      out += label + (value.empty() ? "unknown\n" : value);
    }
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

int RunDumpProfile(const std::vector<std::string>& words) {
  if (!words.empty()) throw UsageError("dump-profile takes no words");
  QoStringRef profile = QoSetupCopyMachineProfile();
  if (profile == nullptr) {
    std::fputs("qvn: the machine could not be written as a profile\n", stderr);
    return 1;
  }
  std::fwrite(QoStringGetUTF8(profile), 1, QoStringGetUTF8Length(profile), stdout);
  std::fputc('\n', stdout);
  QoRelease(profile);
  return 0;
}

}  // namespace qvn_tool
