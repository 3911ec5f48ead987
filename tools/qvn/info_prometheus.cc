// SPDX-License-Identifier: MIT
// The text exposition format node_exporter's textfile collector reads: a HELP and a TYPE line
// before each metric's sample; a fact the machine does not state has no sample (or label).
#include <vector>

#include "info_formats.h"

namespace qvn_tool {

namespace {

// A label value with its backslashes, double quotes and line ends escaped.
std::string EscapedLabelValue(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '"': escaped += "\\\""; break;
      case '\n': escaped += "\\n"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string Header(const char* name, const char* help) {
  return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
}

std::string InfoSample(const MachineFacts& facts) {
  const std::pair<const char*, const std::optional<std::string>*> labels[] = {
      {"model", &facts.model_name},    {"model_identifier", &facts.model_identifier},
      {"processor", &facts.processor}, {"serial", &facts.serial},
      {"uuid", &facts.uuid},           {"board_id", &facts.board_identifier},
  };
  std::string stated;
  for (const auto& [name, value] : labels) {
    if (!*value) continue;
    stated +=
        (stated.empty() ? "" : ",") + std::string(name) + "=\"" + EscapedLabelValue(**value) + "\"";
  }
  return "quorvane_info" + (stated.empty() ? "" : "{" + stated + "}") + " 1\n";
}

struct Gauge {
  const char* name;
  const char* help;
  std::optional<uint64_t> value;
};

}  // namespace

std::string InfoAsPrometheus(const MachineFacts& facts) {
  std::string out =
      Header("quorvane_info", "What the computer is; the value is always 1.") + InfoSample(facts);
  std::optional<uint64_t> upgradable;
  if (facts.memory_upgradable) upgradable = *facts.memory_upgradable ? 1 : 0;
  const Gauge gauges[] = {
      {"quorvane_memory_bytes", "Installed physical memory in bytes.", facts.memory_bytes},
      {"quorvane_cpu_hz", "Processor clock in hertz.", facts.cpu_hz},
      {"quorvane_bus_hz", "Bus clock in hertz.", facts.bus_hz},
      {"quorvane_cpu_packages", "Processor packages (sockets).", facts.packages},
      {"quorvane_cpu_cores", "Processor cores.", facts.cores},
      {"quorvane_cpu_logical", "Online logical processors.", facts.logical_cpus},
      {"quorvane_memory_upgradable", "1 when the installed memory can be upgraded, else 0.",
       upgradable},
  };
  for (const Gauge& gauge : gauges) {
    if (gauge.value)
      out +=
          Header(gauge.name, gauge.help) + gauge.name + " " + std::to_string(*gauge.value) + "\n";
  }
  return out;
}

}  // namespace qvn_tool
