// SPDX-License-Identifier: MIT
// The record of where the machine's facts came from, as the machine in use states it: for each
// fact the source of its value and the sources tried before it, each with why it gave nothing.
// Its JSON text is what QoMachineCopyFactSources hands out; the libraries built on the platform
// read the record's facts here instead of parsing that text back.
//
// C++, shared by the platform and the libraries built on it.
#ifndef QO_SOURCES_RECORD_HPP
#define QO_SOURCES_RECORD_HPP

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qo {

struct RecordedSource {
  std::string source;
  std::string reason;  // absent, permission, placeholder, unparseable, too-large, not-applicable
  std::string cause;   // empty when none is known
};

struct RecordedFact {
  std::optional<std::string> from;    // the source of its value; nullopt when it has none
  std::vector<RecordedSource> tried;  // the sources tried before, in order, with why

  // Whether a source root could read was not readable here.
  bool NeedsRoot() const {
    for (const RecordedSource& source : tried) {
      if (source.reason == "permission") return true;
    }
    return false;
  }
};

struct MachineSources {
  // The record's JSON text as it was kept (a profile dumped from a computer); none for a record
  // the machine made, whose text MachineSourcesJson writes when asked.
  std::optional<std::string> kept_json;
  std::vector<std::pair<std::string, RecordedFact>> facts;  // in the record's order, each once
  std::optional<std::string> uuid_source;                   // "firmware" or "machine-id"

  // The fact's record; nullptr when the record does not name it.
  const RecordedFact* Find(std::string_view fact) const {
    for (const auto& [key, recorded] : facts) {
      if (key == fact) return &recorded;
    }
    return nullptr;
  }
};

// A fact's record as JSON: {"from": text or null, "tried": [{"source", "reason"[, "cause"]}]}.
void AppendRecordedFactJson(std::string& out, const RecordedFact& fact);

// The record as JSON text, on one line: the kept text, else {"facts": {fact: its record as
// AppendRecordedFactJson writes it}, "uuid_source": text or null}.
std::string MachineSourcesJson(const MachineSources& sources);

// The record of the machine in use, made once for that machine; valid until the library call
// that asked for it returns. An empty record when it cannot be had.
const MachineSources& CurrentMachineSources();

}  // namespace qo

#endif
