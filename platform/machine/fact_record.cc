// SPDX-License-Identifier: MIT
#include "machine/fact_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "qo/json_text.hpp"

namespace qo::machine {

// These words go into records that are kept as text, and readers of such text get them back as
// plain strings. The switch has no default, so a compiler can warn about a reason added without a
// word.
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
    // The empty word makes AppendRecordedFactJson leave the cause member out.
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

// The fact's key is not carried over; MakeMachineSources keeps it beside the result as the first
// half of the pair.
RecordedFact InWords(const FactRecord& fact) {
  RecordedFact recorded{fact.from, {}};
  recorded.tried.reserve(fact.tried.size());
  for (const TriedSource& source : fact.tried) {
    recorded.tried.push_back({source.source, std::string(SourceReasonWord(source.reason)),
                              std::string(AbsentCauseWord(source.cause))});
  }
  return recorded;
}

using Json = nlohmann::json;

// A missing member and one of another kind both read as an empty string, so the caller cannot tell
// them apart.
std::string TextMember(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

RecordedFact ReadFact(const Json& fact) {
  RecordedFact recorded;
  auto from = fact.find("from");
  if (from != fact.end() && from->is_string()) recorded.from = from->get<std::string>();
  auto tried = fact.find("tried");
  // A fact without a usable list of tried sources still keeps the source read above.
  if (tried == fact.end() || !tried->is_array()) return recorded;
  for (const Json& source : *tried) {
    // A stray element is dropped alone: of [5, {"source": "a"}] the second stays, with an empty
    // reason and cause.
    if (!source.is_object()) continue;
    recorded.tried.push_back(
        {TextMember(source, "source"), TextMember(source, "reason"), TextMember(source, "cause")});
  }
  return recorded;
}

}  // namespace

MachineSources MakeMachineSources(const SourcesRecord& record) {
  MachineSources sources;
  sources.facts.reserve(record.facts.size());
  for (const FactRecord& fact : record.facts) {
    auto same = std::find_if(sources.facts.begin(), sources.facts.end(),
                             [&](const auto& made) { return made.first == fact.fact; });
    // Facts listed as A, B, A come out as A, B, where A holds the words of its second listing.
    if (same != sources.facts.end()) {
      same->second = InWords(fact);
    } else {
      sources.facts.emplace_back(fact.fact, InWords(fact));
    }
  }
  sources.uuid_source = record.uuid_source;
  return sources;
}

MachineSources ReadMachineSources(std::string json) {
  MachineSources sources;
  // With exceptions switched off, text that is not JSON gives a discarded value, which fails the
  // is_object test below.
  const Json record = Json::parse(json, nullptr, false);
  // The text is moved only after it has been parsed, and before the first return, so
  // MachineSourcesJson gives back even text that is no JSON object.
  sources.kept_json = std::move(json);
  if (!record.is_object()) return sources;
  auto facts = record.find("facts");
  if (facts != record.end() && facts->is_object()) {
    // nlohmann::json keeps an object's members sorted by key, so the facts come in that order and
    // not in the text's: "6.14" before "6.9".
    for (const auto& [key, fact] : facts->items()) {
      if (fact.is_object()) sources.facts.emplace_back(key, ReadFact(fact));
    }
  }
  auto uuid = record.find("uuid_source");
  if (uuid != record.end() && uuid->is_string()) sources.uuid_source = uuid->get<std::string>();
  return sources;
}

}  // namespace qo::machine

namespace qo {

void AppendRecordedFactJson(std::string& out, const RecordedFact& fact) {
  out += "{\"from\":";
  AppendJsonStringOrNull(out, fact.from);
  out += ",\"tried\":[";
  for (size_t i = 0; i < fact.tried.size(); ++i) {
    const RecordedSource& source = fact.tried[i];
    if (i != 0) out += ',';
    out += "{\"source\":";
    AppendJsonString(out, source.source);
    out += ",\"reason\":";
    AppendJsonString(out, source.reason);
    // ReadFact reads a missing cause as empty, so leaving it out loses nothing.
    if (!source.cause.empty()) {
      out += ",\"cause\":";
      AppendJsonString(out, source.cause);
    }
    out += '}';
  }
  out += "]}";
}

}  // namespace qo

namespace qo {

// Written piece by piece: building the whole document as a JSON value first costs far more
// than the record itself (an ordered object searches and copies its members as it grows).
std::string MachineSourcesJson(const MachineSources& sources) {
  // Kept text wins over the facts beside it: members that ReadMachineSources skipped are still
  // handed out, and a later change to the facts would not show.
  if (sources.kept_json) return *sources.kept_json;
  std::string out = "{\"facts\":{";
  for (size_t i = 0; i < sources.facts.size(); ++i) {
    if (i != 0) out += ',';
    AppendJsonString(out, sources.facts[i].first);
    out += ':';
    AppendRecordedFactJson(out, sources.facts[i].second);
  }
  out += "},\"uuid_source\":";
  AppendJsonStringOrNull(out, sources.uuid_source);
  out += '}';
  return out;
}

}  // namespace qo
