// SPDX-License-Identifier: MIT
// Writes a profile back as machine-profile JSON: byte data as "hex", integers as JSON
// integers, failures as {"error": N}; loading the text gives the same profile.
#include <string>

#include <nlohmann/json.hpp>

#include "common/text.h"
#include "machine/profile/profile.h"

namespace qo::machine {
namespace {

using Json = nlohmann::ordered_json;

Json IntegerJson(const Integer& integer) {
  if (integer.negative) return Json(integer.AsSigned());
  return Json(integer.bits);
}

Json BytesJson(const Bytes& bytes) {
  std::string hex;
  common::AppendHex(hex, bytes.data(), bytes.size(), common::HexCase::kUpper);
  return Json{{"hex", std::move(hex)}};
}

Json ErrorJson(const ErrorNumber& error) { return Json{{"error", error.number}}; }

Json KernelJson(const KernelValue& value) {
  if (const auto* integer = std::get_if<Integer>(&value)) return IntegerJson(*integer);
  if (const auto* text = std::get_if<std::string>(&value)) return Json(*text);
  if (const auto* bytes = std::get_if<Bytes>(&value)) return BytesJson(*bytes);
  return ErrorJson(std::get<ErrorNumber>(value));
}

Json PropertyJson(const PropertyValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return Json(*text);
  if (const auto* integer = std::get_if<Integer>(&value)) return IntegerJson(*integer);
  if (const auto* flag = std::get_if<bool>(&value)) return Json(*flag);
  return BytesJson(std::get<Bytes>(value));
}

}  // namespace

std::string WriteProfile(const Profile& profile) {
  Json root = Json::object();
  Json kernel = Json::object();
  for (const auto& [name, value] : profile.kernel) kernel[name] = KernelJson(value);
  root["kernel"] = std::move(kernel);
  if (profile.host_physical_cpus) {
    const CPUCount& count = *profile.host_physical_cpus;
    root["host_physical_cpus"] = std::holds_alternative<int32_t>(count)
                                     ? Json(std::get<int32_t>(count))
                                     : ErrorJson(std::get<ErrorNumber>(count));
  }
  Json registry = Json::object();
  for (const ProfileEntry& entry : profile.registry) {
    Json properties = Json::object();
    for (const auto& [key, value] : entry.properties) properties[key] = PropertyJson(value);
    registry[entry.path] = std::move(properties);
  }
  root["registry"] = std::move(registry);
  Json facts = Json::object();
  for (const auto& [key, answer] : profile.device_facts) facts[key] = answer;
  root["device_facts"] = std::move(facts);
  if (profile.host_uuid) {
    const HostUUID& uuid = *profile.host_uuid;
    root["host_uuid"] = std::holds_alternative<UUIDBytes>(uuid)
                            ? Json(common::UUIDText(std::get<UUIDBytes>(uuid)))
                            : ErrorJson(std::get<ErrorNumber>(uuid));
  }
  if (profile.sources) root["sources"] = Json::parse(*profile.sources, nullptr, false);
  return root.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qo::machine
