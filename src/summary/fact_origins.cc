// SPDX-License-Identifier: MIT
#include "summary/fact_origins.h"

#include <nlohmann/json.hpp>

#include "frame/platform_ops.h"

namespace qvn::summary {

namespace {

using Json = nlohmann::json;

std::string TextMember(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

FactOrigin OriginOf(const Json& fact) {
  FactOrigin origin;
  auto from = fact.find("from");
  if (from != fact.end() && from->is_string()) origin.from = from->get<std::string>();
  auto tried = fact.find("tried");
  if (tried == fact.end() || !tried->is_array()) return origin;
  for (const Json& source : *tried) {
    if (!source.is_object()) continue;
    origin.tried.push_back(
        {TextMember(source, "source"), TextMember(source, "reason"), TextMember(source, "cause")});
  }
  return origin;
}

}  // namespace

bool FactOrigin::NeedsRoot() const {
  for (const TriedSource& source : tried) {
    if (source.reason == "permission") return true;
  }
  return false;
}

FactOrigin FactOrigins::Find(std::string_view fact) const {
  auto found = facts.find(fact);
  return found != facts.end() ? found->second : FactOrigin{};
}

FactOrigins AskFactOrigins() {
  FactOrigins origins;
  const frame::StringRef text = frame::MachineCopyFactSources();
  if (!text) return origins;
  const char* utf8 = QoStringGetUTF8(text.get());
  const Json record = Json::parse(utf8, utf8 + QoStringGetUTF8Length(text.get()), nullptr, false);
  if (!record.is_object()) return origins;
  auto facts = record.find("facts");
  if (facts != record.end() && facts->is_object()) {
    for (const auto& [key, fact] : facts->items()) {
      if (fact.is_object()) origins.facts[key] = OriginOf(fact);
    }
  }
  auto uuid = record.find("uuid_source");
  if (uuid != record.end() && uuid->is_string()) origins.uuid_source = uuid->get<std::string>();
  return origins;
}

}  // namespace qvn::summary
