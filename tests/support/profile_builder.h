// SPDX-License-Identifier: MIT
// Machine profiles composed as JSON values, so that a test states only the facts it is about:
// kernel variables, registry properties and the profile's other members, in the order given.
#ifndef QVN_TESTS_SUPPORT_PROFILE_BUILDER_H
#define QVN_TESTS_SUPPORT_PROFILE_BUILDER_H

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <utility>

#include "support/fixtures.h"

namespace qvn_test {

// A JSON value; objects keep their members in the order they were added.
using Json = nlohmann::ordered_json;

// Byte data in a profile: the hex digits as they stand.
inline Json Hex(const std::string& digits) { return Json{{"hex", digits}}; }
// Byte data in a profile: each text followed by a zero byte.
inline Json Strings(std::initializer_list<std::string> texts) {
  return Json{{"strings", Json(texts)}};
}
// A JSON value written as text, such as a cell of a case table (text that is not JSON throws).
inline Json JsonText(const std::string& text) { return Json::parse(text); }
// The object whose members are written as text between its braces (may be empty).
inline Json JsonMembers(const std::string& text) { return JsonText("{" + text + "}"); }

class Profile {
 public:
  Profile() = default;
  explicit Profile(Json document) : document_(std::move(document)) {}

  // The kernel variable `name`.
  Profile& Kernel(const std::string& name, Json value) {
    document_["kernel"][name] = std::move(value);
    return *this;
  }
  // Each member of the object `variables` as a kernel variable.
  Profile& KernelVariables(const Json& variables) {
    for (const auto& [name, value] : variables.items()) Kernel(name, value);
    return *this;
  }
  // The property `name` of the registry entry `path`.
  Profile& Property(const std::string& path, const std::string& name, Json value) {
    document_["registry"][path][name] = std::move(value);
    return *this;
  }
  // Each member of the object `properties` as a property of the entry `path`, which is there
  // even when `properties` is empty.
  Profile& Properties(const std::string& path, const Json& properties) {
    Json& entry = document_["registry"][path];
    if (entry.is_null()) entry = Json::object();
    for (const auto& [name, value] : properties.items()) entry[name] = value;
    return *this;
  }
  // A member of the profile beside "kernel" and "registry" ("host_physical_cpus", ...).
  Profile& Member(const std::string& name, Json value) {
    document_[name] = std::move(value);
    return *this;
  }

  std::string Text() const { return document_.dump(); }
  // Makes the profile the machine in use; fails the test when it does not load.
  void Use() const { UseProfile(Text()); }

 private:
  Json document_ = Json::object();
};

}  // namespace qvn_test

#endif
