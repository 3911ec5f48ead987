// SPDX-License-Identifier: MIT
// The text exposition format node_exporter's textfile collector reads: a HELP and a TYPE line
// before each metric's samples; a fact the machine does not state has no sample (or label), and
// no label is ever empty. No two samples share their name and labels: a list's records are told
// apart by a label of their own (a disk's kernel name, a GPU's PCI address, else their place).
#include <algorithm>
#include <set>

#include "summary/summary_forms.h"

namespace qvn::summary {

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

// Appends `name="value"` to a label list; an empty value is no label.
void AddLabel(std::string& labels, const char* name, const std::string& value) {
  if (value.empty()) return;
  labels +=
      (labels.empty() ? "" : ",") + std::string(name) + "=\"" + EscapedLabelValue(value) + "\"";
}

std::string Header(const char* name, const char* help) {
  return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
}

std::string Sample(const char* name, const std::string& labels, uint64_t value) {
  return name + (labels.empty() ? "" : "{" + labels + "}") + " " + std::to_string(value) + "\n";
}

// The facts in the order of their metrics.
std::vector<const AskedFact*> InMetricOrder(const std::vector<AskedFact>& facts) {
  std::vector<const AskedFact*> ordered;
  for (const AskedFact& asked : facts) ordered.push_back(&asked);
  std::stable_sort(ordered.begin(), ordered.end(), [](const AskedFact* a, const AskedFact* b) {
    return a->entry->metrics.order < b->entry->metrics.order;
  });
  return ordered;
}

std::string InfoSample(const std::vector<const AskedFact*>& facts,
                       const std::optional<std::string>& uuid_source) {
  std::string labels;
  for (const AskedFact* asked : facts) {
    const char* name = asked->entry->metrics.info_label;
    if (name != nullptr && asked->answer.text) AddLabel(labels, name, *asked->answer.text);
  }
  // Where the UUID came from, so a fleet keyed on it tells the firmware's from the installation's.
  if (uuid_source) AddLabel(labels, "uuid_source", *uuid_source);
  return Sample("quorvane_info", labels, 1);
}

// A gauge's sample value: a number as it is, yes 1 and no 0; nullopt when not stated.
std::optional<uint64_t> GaugeValue(const RawValue& raw) {
  if (const uint64_t* number = std::get_if<uint64_t>(&raw)) return *number;
  if (const bool* yes = std::get_if<bool>(&raw)) return *yes ? 1 : 0;
  return std::nullopt;
}

// The labels of one record: the label that tells it apart (`series`), then its text members.
std::string RecordLabels(const MetricNames& metrics, const std::string& series,
                         const RawRecord& record) {
  std::string labels;
  AddLabel(labels, metrics.series_label, series);
  for (const auto& [name, member] : record.members) {
    if (const std::string* text = std::get_if<std::string>(&member)) AddLabel(labels, name, *text);
  }
  return labels;
}

uint64_t RecordValue(const MetricNames& metrics, const RawRecord& record) {
  if (metrics.sample_value == nullptr) return 1;
  for (const auto& [name, member] : record.members) {
    const uint64_t* number = std::get_if<uint64_t>(&member);
    if (number != nullptr && std::string_view(name) == metrics.sample_value) return *number;
  }
  return 1;
}

// One sample a record of a list-valued fact. A record whose own series name is missing or
// repeats one already written takes its place in the list instead ("disk1"); one that would
// still repeat a series is left out rather than written twice.
std::string RecordSamples(const MetricNames& metrics, const std::vector<RawRecord>& records) {
  std::set<std::string> written;
  std::string out;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string place = metrics.series_prefix + std::to_string(i);
    std::string labels =
        RecordLabels(metrics, records[i].series.empty() ? place : records[i].series, records[i]);
    if (written.count(labels) != 0) labels = RecordLabels(metrics, place, records[i]);
    if (!written.insert(labels).second) continue;
    out += Sample(metrics.gauge, labels, RecordValue(metrics, records[i]));
  }
  return out;
}

}  // namespace

std::string SummaryAsPrometheus(const AskedMachine& machine) {
  const std::vector<const AskedFact*> ordered = InMetricOrder(machine.facts);
  std::string out = Header("quorvane_info", "What the computer is; the value is always 1.") +
                    InfoSample(ordered, machine.uuid_source);
  for (const AskedFact* asked : ordered) {
    const MetricNames& metrics = asked->entry->metrics;
    if (metrics.gauge == nullptr) continue;
    if (const auto* records = std::get_if<std::vector<RawRecord>>(&asked->answer.raw)) {
      out += Header(metrics.gauge, metrics.help) + RecordSamples(metrics, *records);
      continue;
    }
    const std::optional<uint64_t> value = GaugeValue(asked->answer.raw);
    if (!value) continue;
    out += Header(metrics.gauge, metrics.help) + Sample(metrics.gauge, "", *value);
  }
  return out;
}

}  // namespace qvn::summary
