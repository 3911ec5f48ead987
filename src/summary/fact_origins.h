// SPDX-License-Identifier: MIT
// Where the machine's facts came from, as the library's record says (QVN_CopyFactSources): for
// each fact the source of its value and the sources tried before it, each with why it gave
// nothing.
#ifndef QVN_SUMMARY_FACT_ORIGINS_H
#define QVN_SUMMARY_FACT_ORIGINS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvn::summary {

struct TriedSource {
  std::string source;
  std::string reason;  // absent, permission, placeholder, unparseable, too-large, not-applicable
  std::string cause;   // empty when none is known
};

struct FactOrigin {
  std::optional<std::string> from;
  std::vector<TriedSource> tried;
  // The same as the member of the summary's JSON "sources":
  // {"from": text or null, "tried": [{"source", "reason"[, "cause"]}]}.
  std::string json = R"({"from":null,"tried":[]})";
  // Whether a source root could read was not readable here.
  bool NeedsRoot() const;
};

struct FactOrigins {
  std::string record;                                    // the record's JSON text
  std::map<std::string, FactOrigin, std::less<>> facts;  // by the record's fact key
  std::optional<std::string> uuid_source;                // "firmware" or "machine-id"

  // The fact's origin; none known when the record does not name it.
  const FactOrigin& Find(std::string_view fact) const;
};

// How a fact read from two of the record's facts takes its origin from them.
enum class OriginRule : uint8_t {
  kFallback,  // the second's source where the first gave the answer no source (a model name
              // a virtual machine is known by, where the firmware names none)
  kBoth,      // each that gave a value (a container and the hypervisor it runs on)
};

// The origin of a fact read from two facts of the record: the sources tried by both, and the
// source (or, by kBoth, the sources joined with ", ") of a stated answer; none for an answer
// not stated.
FactOrigin CombinedOrigin(const FactOrigin& first, const FactOrigin& second, OriginRule rule,
                          bool stated);

// The record of the machine in use; empty when it cannot be had. A machine makes its record once,
// so it is read here once for each record and kept until the machine in use states another;
// valid until the library call that asked for it returns.
const FactOrigins& MachineFactOrigins();

}  // namespace qvn::summary

#endif
