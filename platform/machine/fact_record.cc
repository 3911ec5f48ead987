// SPDX-License-Identifier: MIT
#include "machine/fact_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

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

// A JSON string as the library's JSON writer spells it (its escapes; ill-formed UTF-8 replaced).
void AppendString(std::string& out, const std::string& text) {
  // Printable ASCII without a quote or a backslash stands as it is (nearly every source name).
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendStringOrNull(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    AppendString(out, *text);
  } else {
    out += "null";
  }
}

// One fact's value: {"from":...,"tried":[{"source":...,"reason":...[,"cause":...]},...]}.
std::string FactJson(const FactRecord& fact) {
  std::string out = "{\"from\":";
  AppendStringOrNull(out, fact.from);
  out += ",\"tried\":[";
  for (size_t i = 0; i < fact.tried.size(); ++i) {
    const TriedSource& source = fact.tried[i];
    if (i != 0) out += ',';
    out += "{\"source\":";
    AppendString(out, source.source);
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
    AppendString(out, *facts[i].first);
    out += ':';
    out += facts[i].second;
  }
  out += "},\"uuid_source\":";
  AppendStringOrNull(out, record.uuid_source);
  out += '}';
  return out;
}

}  // namespace qo::machine
