// SPDX-License-Identifier: MIT
#include "machine/fact_record.h"

#include <utility>

#include "qo/json_text.hpp"

namespace qo::machine {

std::string_view SourceReasonWord(SourceReason reason) {
  switch (reason) {
    case SourceReason::kAbsent: return "absent";
    case SourceReason::kPermission: return "permission";
    case SourceReason::kPlaceholder: return "placeholder";
    case SourceReason::kUnparseable: return "unparseable";
    case SourceReason::kTooLarge: return "too-large";
    case SourceReason::kNotApplicable: return "not-applicable";
  }
  return "absent";
}

std::string_view AbsentCauseWord(AbsentCause cause) {
  switch (cause) {
    case AbsentCause::kNone: return "";
    case AbsentCause::kNoFirmwareTables: return "no-firmware-tables";
    case AbsentCause::kVirtualMachine: return "virtual-machine";
    case AbsentCause::kContainer: return "container";
    case AbsentCause::kArchitecture: return "architecture";
    case AbsentCause::kOtherRoot: return "other-root";
  }
  return "";
}

namespace {

// One fact's value: {"from":...,"tried":[{"source":...,"reason":...[,"cause":...]},...]}.
std::string FactJson(const FactRecord& fact) {
  std::string out = "{\"from\":";
  qo::AppendJsonStringOrNull(out, fact.from);
  out += ",\"tried\":[";
  for (size_t i = 0; i < fact.tried.size(); ++i) {
    const TriedSource& source = fact.tried[i];
    if (i != 0) out += ',';
    out += "{\"source\":";
    qo::AppendJsonString(out, source.source);
    out += ",\"reason\":\"";
    out += SourceReasonWord(source.reason);
    out += '"';
    if (source.cause != AbsentCause::kNone) {
      out += ",\"cause\":\"";
      out += AbsentCauseWord(source.cause);
      out += '"';
    }
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace

// Written piece by piece: building the whole document as a JSON value first costs far more
// than the record itself (an ordered object searches and copies its members as it grows). The
// text is the one such a value writes: members in the record's order, a fact listed twice
// keeping its first place and its last value.
std::string SourcesRecordJson(const SourcesRecord& record) {
  std::vector<std::pair<const std::string*, std::string>> facts;
  facts.reserve(record.facts.size());
  for (const FactRecord& fact : record.facts) {
    auto same = std::find_if(facts.begin(), facts.end(),
                             [&](const auto& written) { return *written.first == fact.fact; });
    if (same != facts.end()) {
      same->second = FactJson(fact);
    } else {
      facts.emplace_back(&fact.fact, FactJson(fact));
    }
  }
  std::string out = "{\"facts\":{";
  for (size_t i = 0; i < facts.size(); ++i) {
    if (i != 0) out += ',';
    qo::AppendJsonString(out, *facts[i].first);
    out += ':';
    out += facts[i].second;
  }
  out += "},\"uuid_source\":";
  qo::AppendJsonStringOrNull(out, record.uuid_source);
  out += '}';
  return out;
}

}  // namespace qo::machine
