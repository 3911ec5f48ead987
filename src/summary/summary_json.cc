// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include "summary/summary_forms.h"

namespace qvn::summary {

namespace {

using Json = nlohmann::ordered_json;

// Declared ahead because the two functions call each other: a raw value may hold records, and a
// record's members are raw values in turn.
template <class Value>
Json RawJson(const Value& raw);

Json RecordJson(const RawRecord& record) {
  Json object = Json::object();
  for (const auto& [name, value] : record.members) object[name] = RawJson(value);
  return object;
}

template <class Value>
Json RawJson(const Value& raw) {
  return std::visit(
      [](const auto& value) -> Json {
        using Kind = std::decay_t<decltype(value)>;
        // A value the machine does not state becomes null, so its key still appears in the object.
        if constexpr (std::is_same_v<Kind, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<Kind, RawRecord>) {
          return RecordJson(value);
        } else if constexpr (std::is_same_v<Kind, std::vector<RawRecord>>) {
          Json list = Json::array();
          for (const RawRecord& record : value) list.push_back(RecordJson(record));
          return list;
        } else {
          return value;
        }
      },
      raw);
}

std::string Member(const char* key, const Json& value) {
  // Indent -1 keeps the value on one line. The replace handler puts U+FFFD in place of invalid
  // UTF-8, where the default handler would throw; Member("schema", 1) gives "schema": 1 with its
  // key quoted.
  return Json(key).dump() + ": " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string SummaryAsJson(const AskedMachine& machine) {
  // The first schema: these keys keep their meaning; a later one only adds keys.
  std::string out = "{" + Member("schema", 1);
  // Filled in the same pass as the members but kept apart, since it is written after the last of
  // them.
  std::string sources;
  for (const AskedFact& asked : machine.facts) {
    // OriginJson's result is appended as it is, so it must already be JSON text.
    sources += (sources.empty() ? "{" : ",") + Json(asked.entry->SourcesKey()).dump() + ":" +
               OriginJson(asked.origin);
    // The two keys are tested separately: a fact may have either, both or neither.
    if (asked.entry->text_key != nullptr) {
      const std::optional<std::string>& text = asked.answer.text;
      out += ", " + Member(asked.entry->text_key, text ? Json(*text) : Json(nullptr));
    }
    if (asked.entry->raw_key != nullptr) {
      out += ", " + Member(asked.entry->raw_key, RawJson(asked.answer.raw));
    }
  }
  out += ", " + Json("sources").dump() + ": " + sources + "}";
  out += ", " +
         Member("uuid_source", machine.uuid_source ? Json(*machine.uuid_source) : Json(nullptr));
  return out + "}\n";
}

}  // namespace qvn::summary
