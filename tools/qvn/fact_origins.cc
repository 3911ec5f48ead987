// SPDX-License-Identifier: MIT
#include "fact_origins.h"

#include <nlohmann/json.hpp>

#include "qo/qo.h"
#include "quorvane.h"

namespace qvn_tool {

namespace {

using Json = nlohmann::json;

// A missing member and one that is not a string both read as empty, so an odd record does not
// throw.
std::string TextMember(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

FactOrigin OriginOf(const Json& fact) {
  FactOrigin origin;
  auto from = fact.find("from");
  if (from != fact.end() && from->is_string()) origin.from = from->get<std::string>();
  auto tried = fact.find("tried");
  // Without a list of tried sources the origin keeps whatever "from" gave; entries in the list
  // that are not objects are skipped.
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
    // One source refused for lack of permission is enough, even if another source gave the value
    // in the end.
    if (source.reason == "permission") return true;
  }
  return false;
}

FactOrigins AskFactOrigins() {
  FactOrigins origins;
  QoStringRef text = QVN_CopyFactSources();
  if (text == nullptr) return origins;
  // With exceptions turned off, text that does not parse gives a discarded value, which is not an
  // object and so ends in the empty result below. The parsed record holds its own copies, so the
  // string can be released right after.
  const Json record = Json::parse(QoStringGetUTF8(text), nullptr, false);
  QoRelease(text);
  if (!record.is_object()) return origins;
  auto facts = record.find("facts");
  if (facts != record.end() && facts->is_object()) {
    for (const auto& [key, fact] : facts->items()) {
      // A fact that is not an object is left out of the map, and the others are still taken.
      if (fact.is_object()) origins.facts[key] = OriginOf(fact);
    }
  }
  auto uuid = record.find("uuid_source");
  if (uuid != record.end() && uuid->is_string()) origins.uuid_source = uuid->get<std::string>();
  return origins;
}

}  // namespace qvn_tool
