// SPDX-License-Identifier: MIT
// The computer's facts as its summary shows them, in one catalogue from which every form is
// written: an entry is one line of the text, its members of the JSON object, its place in the
// Prometheus metrics, how the library is asked for it, when it counts as not stated, whether
// root could tell more and its fact in the record of sources. Adding a fact is one entry (and
// its label in the Summary string tables).
#ifndef QVN_SUMMARY_CATALOGUE_H
#define QVN_SUMMARY_CATALOGUE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "summary/fact_origins.h"
#include "summary/summary_words.h"

namespace qvn::summary {

// Every fact of the summary, in its order.
enum class Fact : uint8_t {
  kModelName,
  kModelIdentifier,
  kProcessor,
  kPackages,
  kCores,
  kLogicalProcessors,
  kMemory,
  kUsableMemory,
  kMemoryUpgradable,
  kBusSpeed,
  kSerialNumber,
  kConfigurationCode,
  kBoardIdentifier,
  kHardwareUUID,
  kGraphics,
  kStorage,
  kFirmware,
  kVirtualization,
  kOperatingSystem,
};

// A fact's raw value, which never follows the language or locale: nothing (the machine does not
// state it), a text, a number or yes/no; for the facts of the rest of the computer a record of
// named values, or a list of records (one a GPU or disk).
using RawScalar = std::variant<std::monostate, std::string, uint64_t, bool>;
struct RawRecord {
  std::vector<std::pair<const char*, RawScalar>> members;
  // What tells the record apart from the others of its list in the metrics (a disk's kernel
  // name, a GPU's PCI address); not one of its JSON members. Empty when the machine does not
  // say.
  std::string series;

  bool operator==(const RawRecord&) const = default;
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
  // records' text members are the sample's labels, after the one that tells the records apart.
  const char* sample_value = nullptr;
  // For a list of records: the label that tells the samples apart, holding each record's
  // `series`, else `series_prefix` and the record's place in the list from 0 ("disk0").
  const char* series_label = nullptr;
  const char* series_prefix = nullptr;
};

// When the text shows the fact's line.
enum class Line : uint8_t {
  kAlways,               // "unknown" where the machine does not state it
  kWhenStated,           // left out where the machine does not state it
  kWhenOtherThanMemory,  // left out unless stated and other than the installed memory
};

struct CatalogueEntry {
  Fact fact;
  SummaryWord label;               // the line's label: its key in the Summary table, in English
  const char* text_key = nullptr;  // the JSON member of the display text
  const char* raw_key = nullptr;   // the JSON member of the raw value
  MetricNames metrics = {};        // none: not a metric
  FactAnswer (*ask)() = nullptr;   // asks the library
  // The fact of the library's record of sources the line comes from; with a second one, the
  // line's origin is made from both by `origin_rule`.
  const char* record_fact = nullptr;
  const char* record_fact_also = nullptr;
  OriginRule origin_rule = OriginRule::kFallback;
  // Whether root would read more than the answer where a source only root can read was not
  // readable; nullptr: when the fact is not stated.
  bool (*root_would_show)(const FactAnswer&) = nullptr;
  // The facts of the rest of the computer are left out where not stated, so that a machine
  // without them shows the summary it showed before.
  Line line = Line::kAlways;

  // The fact's member of the JSON object's "sources": its display text's key, else its raw one.
  const char* SourcesKey() const { return text_key != nullptr ? text_key : raw_key; }
};

// Every fact, in the order of the summary and of the JSON object.
std::span<const CatalogueEntry> Catalogue();

// One fact as the machine answered it.
struct AskedFact {
  const CatalogueEntry* entry = nullptr;
  FactAnswer answer;
  // Where it came from, why the sources before gave nothing.
  FactOrigin origin;
  bool root_only = false;  // root could read more of it here: marked in the text
};

struct AskedMachine {
  std::vector<AskedFact> facts;            // every fact of the catalogue, in order
  std::optional<std::string> uuid_source;  // "firmware" or "machine-id"
};

// Every fact of the catalogue and the record of their sources, asked of the machine in use.
// On the computer the process runs on, the facts root would show more of are marked: those
// with a source only root can read that this process could not read.
AskedMachine AskMachine();

// Whether the text has a line for the fact, by its entry's Line.
bool ShowsLine(const AskedFact& asked, const AskedMachine& machine);

}  // namespace qvn::summary

#endif
