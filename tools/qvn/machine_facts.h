// SPDX-License-Identifier: MIT
// The facts `qvn info` shows, in one table from which every format is written: a row is one line
// of the summary, its members of the JSON object, its place in the Prometheus metrics and how the
// library is asked for it. Adding a fact is one row (and its label in the Qvn string tables).
#ifndef QVN_TOOL_MACHINE_FACTS_H
#define QVN_TOOL_MACHINE_FACTS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "fact_origins.h"
#include "tool_strings.h"

namespace qvn_tool {

// A fact's raw value, which never follows the language or locale: nothing (the machine does not
// state it), a text, a number or yes/no; for the facts of the rest of the computer a record of
// named values, or a list of records (one a GPU or disk).
using RawScalar = std::variant<std::monostate, std::string, uint64_t, bool>;
struct RawRecord {
  std::vector<std::pair<const char*, RawScalar>> members;
};
using RawValue =
    std::variant<std::monostate, std::string, uint64_t, bool, RawRecord, std::vector<RawRecord>>;

// What the machine says of one fact.
struct FactAnswer {
  std::optional<std::string> text;  // the display text; nullopt when not stated
  RawValue raw;
};

// A fact in the Prometheus metrics: a label of `quorvane_info` holding its display text, a gauge
// holding its raw value (yes is 1, no 0), or both.
struct MetricNames {
  const char* info_label = nullptr;
  const char* gauge = nullptr;
  const char* help = nullptr;  // the gauge's HELP text
  // Labels and gauges keep the order they were first published in, by this number; a new fact
  // takes the next one.
  int order = 0;
  // For a list of records: the member whose number is each sample's value (nullptr: 1); the
  // records' text members are the sample's labels.
  const char* sample_value = nullptr;
};

struct InfoFact {
  WordKey label;                   // the summary line's label
  const char* text_key = nullptr;  // the JSON member of the display text
  const char* raw_key = nullptr;   // the JSON member of the raw value
  MetricNames metrics = {};        // none: not a metric
  FactAnswer (*ask)() = nullptr;   // asks the library
  // The fact of the library's record of sources (QVN_CopyFactSources) the line comes from.
  const char* record_fact = nullptr;
  // Whether root would read more than the answer where a source only root can read was not
  // readable; nullptr: when the fact is not stated.
  bool (*root_would_show)(const FactAnswer&) = nullptr;
  // The summary leaves the line out where the machine does not state the fact, rather than
  // writing "unknown" (the facts of the rest of the computer, so that a machine without them
  // shows the summary it showed before).
  bool line_only_when_stated = false;

  // The fact's member of the JSON object's "sources": its display text's key, else its raw one.
  const char* SourcesKey() const { return text_key != nullptr ? text_key : raw_key; }
};

// Every fact, in the order of the summary and of the JSON object.
std::span<const InfoFact> InfoFacts();

// One fact as the machine answered it.
struct AskedFact {
  const InfoFact* fact = nullptr;
  FactAnswer answer;
  FactOrigin origin;       // where it came from, why the sources before gave nothing
  bool root_only = false;  // root could read more of it here: marked in the summary
};

struct AskedMachine {
  std::vector<AskedFact> facts;            // every fact of InfoFacts(), in order
  std::optional<std::string> uuid_source;  // "firmware" or "machine-id"
};

// Every fact of InfoFacts() and the record of their sources, asked of the library once.
AskedMachine AskMachine();

// Marks the facts root would show more of on the computer the process runs on: those with a
// source only root can read that this process could not read. None when the facts come from
// elsewhere (a machine profile, a root other than "/").
void MarkWhatRootWouldShow(std::vector<AskedFact>& facts, bool on_this_computer);

}  // namespace qvn_tool

#endif
