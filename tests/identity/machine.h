// SPDX-License-Identifier: MIT
// Machine profiles for the identity tests, composed as JSON values (support/profile_builder.h)
// so that a case states only the facts it is about.
#ifndef QVN_TESTS_IDENTITY_MACHINE_H
#define QVN_TESTS_IDENTITY_MACHINE_H

#include <string>

#include "support/profile_builder.h"

namespace identity_test {

using json = qvn_test::Json;
using qvn_test::Hex;
using qvn_test::Strings;

// A machine with the given model identifier and nothing else.
inline json MachineWithModel(const std::string& identifier) {
  return json{{"kernel", {{"6.2", identifier}}}};
}

inline void Use(const json& machine) { qvn_test::Profile(machine).Use(); }

// An XML property list whose top level is a dictionary holding `body` (already XML).
inline std::string PlistDictionary(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
         "</dict>\n</plist>\n";
}

}  // namespace identity_test

#endif
