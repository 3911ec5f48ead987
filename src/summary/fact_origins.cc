// SPDX-License-Identifier: MIT
#include "summary/fact_origins.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "frame/platform_ops.h"
#include "qo/published.hpp"

namespace qvn::summary {

namespace {

using Json = nlohmann::json;

std::string TextMember(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The origin in the summary's JSON, its members in their documented order.
std::string OriginJson(const FactOrigin& origin) {
  using Ordered = nlohmann::ordered_json;
  Ordered tried = Ordered::array();
  for (const TriedSource& source : origin.tried) {
    Ordered entry = {{"source", source.source}, {"reason", source.reason}};
    if (!source.cause.empty()) entry["cause"] = source.cause;
    tried.push_back(std::move(entry));
  }
  const Ordered json = {{"from", origin.from ? Ordered(*origin.from) : Ordered(nullptr)},
                        {"tried", std::move(tried)}};
  return json.dump(-1, ' ', false, Ordered::error_handler_t::replace);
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

// The record last read, freed once no call can still hold it after another replaced it.
qo::Published<FactOrigins, qo::Superseded::kFreed> gLastRecord;

}  // namespace

bool FactOrigin::NeedsRoot() const {
  for (const TriedSource& source : tried) {
    if (source.reason == "permission") return true;
  }
  return false;
}

const FactOrigin& FactOrigins::Find(std::string_view fact) const {
  static const FactOrigin kNoneKnown;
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
