// SPDX-License-Identifier: MIT
// Machine profiles for the identity tests, composed as JSON values so that a case states only
// the facts it is about.
#ifndef QVN_TESTS_IDENTITY_MACHINE_H
#define QVN_TESTS_IDENTITY_MACHINE_H

#include <nlohmann/json.hpp>

#include <string>

#include "support/fixtures.h"

namespace identity_test {

using nlohmann::json;

// A machine with the given model identifier and nothing else.
inline json MachineWithModel(const std::string& identifier) {
  return json{{"kernel", {{"6.2", identifier}}}};
}

// Byte data in a profile: the hex digits as they stand.
inline json Hex(const std::string& digits) { return json{{"hex", digits}}; }
// Byte data in a profile: each text followed by a zero byte.
inline json Strings(std::initializer_list<std::string> texts) {
  return json{{"strings", json(texts)}};
}

inline void Use(const json& machine) { qvn_test::UseProfile(machine.dump()); }

// An XML property list whose top level is a dictionary holding `body` (already XML).
inline std::string PlistDictionary(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
         "</dict>\n</plist>\n";
}

}  // namespace identity_test

#endif
