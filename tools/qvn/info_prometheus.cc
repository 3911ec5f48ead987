// SPDX-License-Identifier: MIT
// The text exposition format node_exporter's textfile collector reads: a HELP and a TYPE line
// before each metric's sample; a fact the machine does not state has no sample (or label).
#include <algorithm>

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

// The facts in the order of their metrics.
std::vector<const AskedFact*> InMetricOrder(const std::vector<AskedFact>& facts) {
  std::vector<const AskedFact*> ordered;
  for (const AskedFact& asked : facts) ordered.push_back(&asked);
  std::stable_sort(ordered.begin(), ordered.end(), [](const AskedFact* a, const AskedFact* b) {
    return a->fact->metrics.order < b->fact->metrics.order;
  });
  return ordered;
}

std::string InfoSample(const std::vector<const AskedFact*>& facts,
                       const std::optional<std::string>& uuid_source) {
  std::string stated;
  for (const AskedFact* asked : facts) {
    const char* name = asked->fact->metrics.info_label;
    if (name == nullptr || !asked->answer.text) continue;
    stated += (stated.empty() ? "" : ",") + std::string(name) + "=\"" +
              EscapedLabelValue(*asked->answer.text) + "\"";
  }
  // Where the UUID came from, so a fleet keyed on it tells the firmware's from the installation's.
  if (uuid_source) {
    stated += (stated.empty() ? "" : ",") + std::string("uuid_source=\"") +
              EscapedLabelValue(*uuid_source) + "\"";
  }
  return "quorvane_info" + (stated.empty() ? "" : "{" + stated + "}") + " 1\n";
}

// A gauge's sample value: a number as it is, yes 1 and no 0; nullopt when not stated.
std::optional<uint64_t> GaugeValue(const RawValue& raw) {
  if (const uint64_t* number = std::get_if<uint64_t>(&raw)) return *number;
  if (const bool* yes = std::get_if<bool>(&raw)) return *yes ? 1 : 0;
  return std::nullopt;
}

// One sample a record of a list-valued fact: its text members as labels, the value its member
// `value_member` (1 without one).
std::string RecordSamples(const char* gauge, const char* value_member,
                          const std::vector<RawRecord>& records) {
  std::string out;
  for (const RawRecord& record : records) {
    std::string labels;
    uint64_t value = 1;
    for (const auto& [name, member] : record.members) {
      if (const std::string* text = std::get_if<std::string>(&member)) {
        labels += (labels.empty() ? "" : ",") + std::string(name) + "=\"" +
                  EscapedLabelValue(*text) + "\"";
      }
      const uint64_t* number = std::get_if<uint64_t>(&member);
      if (value_member != nullptr && number != nullptr && std::string_view(name) == value_member) {
        value = *number;
      }
    }
    out += std::string(gauge) + "{" + labels + "} " + std::to_string(value) + "\n";
  }
  return out;
}

}  // namespace

std::string InfoAsPrometheus(const AskedMachine& machine) {
  const std::vector<const AskedFact*> ordered = InMetricOrder(machine.facts);
  std::string out = Header("quorvane_info", "What the computer is; the value is always 1.") +
                    InfoSample(ordered, machine.uuid_source);
  for (const AskedFact* asked : ordered) {
    const MetricNames& metrics = asked->fact->metrics;
    const auto* records = std::get_if<std::vector<RawRecord>>(&asked->answer.raw);
    if (metrics.gauge != nullptr && records != nullptr) {
      out += Header(metrics.gauge, metrics.help) +
             RecordSamples(metrics.gauge, metrics.sample_value, *records);
      continue;
    }
    const std::optional<uint64_t> value = GaugeValue(asked->answer.raw);
    if (metrics.gauge == nullptr || !value) continue;
    out +=
        Header(metrics.gauge, metrics.help) + metrics.gauge + " " + std::to_string(*value) + "\n";
  }
  return out;
}

}  // namespace qvn_tool
