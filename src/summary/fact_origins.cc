// SPDX-License-Identifier: MIT
#include "summary/fact_origins.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "frame/platform_ops.h"
#include "qo/json_text.hpp"
#include "qo/published.hpp"

namespace qvn::summary {

namespace {

using Json = nlohmann::json;

std::string TextMember(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The origin in the summary's JSON, its members in their documented order, written piece by
// piece: an ordered JSON value of it costs many times the text.
std::string OriginJson(const FactOrigin& origin) {
  std::string out = "{\"from\":";
  qo::AppendJsonStringOrNull(out, origin.from);
  out += ",\"tried\":[";
  for (size_t i = 0; i < origin.tried.size(); ++i) {
    const TriedSource& source = origin.tried[i];
    if (i != 0) out += ',';
    out += "{\"source\":";
    qo::AppendJsonString(out, source.source);
    out += ",\"reason\":";
    qo::AppendJsonString(out, source.reason);
    if (!source.cause.empty()) {
      out += ",\"cause\":";
      qo::AppendJsonString(out, source.cause);
    }
    out += '}';
  }
  out += "]}";
  return out;
}

FactOrigin OriginOf(const Json& fact) {
  FactOrigin origin;
  auto from = fact.find("from");
  if (from != fact.end() && from->is_string()) origin.from = from->get<std::string>();
  auto tried = fact.find("tried");
  if (tried != fact.end() && tried->is_array()) {
    for (const Json& source : *tried) {
      if (!source.is_object()) continue;
      origin.tried.push_back({TextMember(source, "source"), TextMember(source, "reason"),
                              TextMember(source, "cause")});
    }
  }
  origin.json = OriginJson(origin);
  return origin;
}

std::unique_ptr<const FactOrigins> Parsed(std::string text) {
  auto origins = std::make_unique<FactOrigins>();
  origins->record = std::move(text);
  const Json record = Json::parse(origins->record, nullptr, false);
  if (!record.is_object()) return origins;
  auto facts = record.find("facts");
  if (facts != record.end() && facts->is_object()) {
    for (const auto& [key, fact] : facts->items()) {
      if (fact.is_object()) origins->facts[key] = OriginOf(fact);
    }
  }
  auto uuid = record.find("uuid_source");
  if (uuid != record.end() && uuid->is_string()) origins->uuid_source = uuid->get<std::string>();
  return origins;
}

// Made when the library is loaded, not on first use: a first use guarded by the C++ runtime
// that another thread has begun when the process forks never ends in the child.
const FactOrigin kNoneKnown;

// The record last read, freed once no call can still hold it after another replaced it.
qo::Published<FactOrigins> gLastRecord;

}  // namespace

FactOrigin CombinedOrigin(const FactOrigin& first, const FactOrigin& second, OriginRule rule,
                          bool stated) {
  FactOrigin origin;
  origin.tried = first.tried;
  origin.tried.insert(origin.tried.end(), second.tried.begin(), second.tried.end());
  if (stated) {
    if (rule == OriginRule::kFallback || !second.from) {
      origin.from = first.from ? first.from : second.from;
    } else {
      origin.from = first.from ? *first.from + ", " + *second.from : *second.from;
    }
  }
  origin.json = OriginJson(origin);
  return origin;
}

bool FactOrigin::NeedsRoot() const {
  for (const TriedSource& source : tried) {
    if (source.reason == "permission") return true;
  }
  return false;
}

const FactOrigin& FactOrigins::Find(std::string_view fact) const {
  auto found = facts.find(fact);
  return found != facts.end() ? found->second : kNoneKnown;
}

const FactOrigins& MachineFactOrigins() {
  const frame::StringRef text = frame::MachineCopyFactSources();
  const std::string_view record =
      text ? std::string_view(QoStringGetUTF8(text.get()), QoStringGetUTF8Length(text.get()))
           : std::string_view();
  const FactOrigins* last = gLastRecord.Get();
  if (last != nullptr && last->record == record) return *last;
  std::unique_ptr<const FactOrigins> parsed = Parsed(std::string(record));
  const FactOrigins* mine = parsed.get();
  gLastRecord.Publish(std::move(parsed));
  return *mine;
}

}  // namespace qvn::summary
