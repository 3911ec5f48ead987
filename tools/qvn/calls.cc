// SPDX-License-Identifier: MIT
#include "calls.h"

#include <map>

#include "qo_text.h"

namespace qvn_tool {

namespace {
// The calls by name, made on first use.
const std::map<std::string, CallSpec>& Table() {
  // A function-local static is filled once, even when threads race to the first call, and is not
  // changed afterwards.
  static const std::map<std::string, CallSpec> table = [] {
    std::map<std::string, CallSpec> by_name;
    // The key is copied from call.name before the value is moved out of the same object, since a
    // pair builds its first member first.
    for (CallSpec& call : ExportedCalls()) by_name.emplace(call.name, std::move(call));
    return by_name;
  }();
  return table;
}
}  // namespace

CallResult OwnedString(QoStringRef string) {
  // The text has to be taken before the release, which may end the object's life.
  CallResult result = UnownedString(string);
  QoRelease(string);
  return result;
}

CallResult UnownedString(QoStringRef string) {
  CallResult result;
  // Null stays kNoString, which differs from an empty string: that gives kString with empty text.
  if (string == nullptr) return result;
  result.kind = CallResult::Kind::kString;
  result.text = TextOf(string);
  return result;
}

CallResult Unsigned(uint64_t value) {
  CallResult result;
  result.kind = CallResult::Kind::kUnsigned;
  result.unsigned_value = value;
  return result;
}

CallResult Signed(int64_t value) {
  CallResult result;
  result.kind = CallResult::Kind::kSigned;
  result.signed_value = value;
  return result;
}

CallResult Boolean(unsigned char value) {
  CallResult result;
  result.kind = CallResult::Kind::kBoolean;
  result.boolean = value != 0;
  return result;
}

const CallSpec* FindCall(const std::string& name) {
  auto found = Table().find(name);
  // The pointer stays valid because the table is static and const.
  return found == Table().end() ? nullptr : &found->second;
}

std::vector<std::string> CallNames() {
  std::vector<std::string> names;
  for (const auto& [name, call] : Table()) names.push_back(name);
  return names;
}

}  // namespace qvn_tool
