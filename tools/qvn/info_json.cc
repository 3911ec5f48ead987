// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "info_formats.h"

namespace qvn_tool {

namespace {

using Json = nlohmann::json;

// Writes the facts as a single JSON line, with null for each fact that has no value, so a reader
// finds the same keys on every machine.
template <typename T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

std::string InfoAsJson(const MachineFacts& facts) {
  // The first schema: these keys keep their meaning; a later one only adds keys.
  const std::vector<std::pair<const char*, Json>> members = {
      {"schema", 1},
      {"model_name", OrNull(facts.model_name)},
      {"model_identifier", OrNull(facts.model_identifier)},
      {"processor", OrNull(facts.processor)},
      {"cpu_hz", OrNull(facts.cpu_hz)},
      {"packages", OrNull(facts.packages)},
      {"cores", OrNull(facts.cores)},
      {"logical_cpus", OrNull(facts.logical_cpus)},
      {"memory", OrNull(facts.memory)},
      {"memory_bytes", OrNull(facts.memory_bytes)},
      {"memory_upgradable", OrNull(facts.memory_upgradable)},
      {"bus_speed", OrNull(facts.bus_speed)},
      {"bus_hz", OrNull(facts.bus_hz)},
      {"serial_number", OrNull(facts.serial)},
      {"serial", OrNull(facts.serial)},
      {"configuration_code", OrNull(facts.configuration_code)},
      {"board_identifier", OrNull(facts.board_identifier)},
      {"hardware_uuid", OrNull(facts.uuid)},
      {"uuid", OrNull(facts.uuid)},
  };
  // The object is put together by hand because nlohmann::json sorts its keys, while the list above
  // keeps "schema" first. The output starts as {"schema": 1, "model_name": and so on.
  std::string out = "{";
  for (const auto& [key, value] : members) {
    if (out.size() > 1) out += ", ";
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // and lose the whole summary.
    out += Json(key).dump() + ": " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return out + "}\n";
}

}  // namespace qvn_tool
