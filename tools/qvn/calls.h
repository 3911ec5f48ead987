// SPDX-License-Identifier: MIT
// The functions `qvn call` can make: the library's exported functions with the kinds of their
// parameters, and a small adapter that makes the call and turns the result into a CallResult
// (releasing what the caller owns).
#ifndef QVN_TOOL_CALLS_H
#define QVN_TOOL_CALLS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qo/qo.h"

namespace qvn_tool {

enum class ArgKind {
  kUInt32,          // decimal or 0x hexadecimal, 0..4294967295
  kInt32,           // decimal or 0x hexadecimal, -2147483648..2147483647
  kUInt64,          // decimal or 0x hexadecimal
  kBool,            // true, false, or an integer whose lowest byte decides
  kString,          // the word as given (UTF-8)
  kOptionalString,  // as kString; when the word is left out, no string is passed
};

// The parsed words of one call. String arguments are objects the tool owns.
class CallArgs {
 public:
  uint32_t UInt32(size_t i) const { return static_cast<uint32_t>(values_[i].u); }
  int32_t Int32(size_t i) const { return static_cast<int32_t>(values_[i].i); }
  uint64_t UInt64(size_t i) const { return values_[i].u; }
  unsigned char Bool(size_t i) const { return static_cast<unsigned char>(values_[i].u & 0xFF); }
  QoStringRef String(size_t i) const { return values_[i].string; }

  struct Value {
    uint64_t u = 0;
    int64_t i = 0;
    QoStringRef string = nullptr;
  };
  std::vector<Value> values_;
};

struct CallResult {
  enum class Kind { kNoString, kString, kSigned, kUnsigned, kBoolean } kind = Kind::kNoString;
  std::string text;
  int64_t signed_value = 0;
  uint64_t unsigned_value = 0;
  bool boolean = false;
  bool operator==(const CallResult&) const = default;
};

// Result adapters.
CallResult OwnedString(QoStringRef string);    // a Copy result: its text, then released
CallResult UnownedString(QoStringRef string);  // a Get result: its text, not released
CallResult Unsigned(uint64_t value);
CallResult Signed(int64_t value);
CallResult Boolean(unsigned char value);

struct CallSpec {
  std::string name;
  std::vector<ArgKind> parameters;
  std::function<CallResult(const CallArgs&)> invoke;
};

// Every exported function, by subsystem (call_table.cc).
std::vector<CallSpec> ExportedCalls();
const CallSpec* FindCall(const std::string& name);
std::vector<std::string> CallNames();

}  // namespace qvn_tool

#endif
