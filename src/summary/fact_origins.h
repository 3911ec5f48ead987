// SPDX-License-Identifier: MIT
// Where the machine's facts came from, as the library's record says (QVN_CopyFactSources): for
// each fact the source of its value and the sources tried before it, each with why it gave
// nothing. The record is the platform's (qo/sources_record.hpp), read as it stands.
#ifndef QVN_SUMMARY_FACT_ORIGINS_H
#define QVN_SUMMARY_FACT_ORIGINS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "qo/sources_record.hpp"

namespace qvn::summary {

using TriedSource = qo::RecordedSource;
using FactOrigin = qo::RecordedFact;

// The fact's origin in the record of the machine in use; none known when the record does not
// name it. Valid until the library call that asked for it returns.
const FactOrigin& RecordedOrigin(std::string_view fact);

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

// The origin as a member of the summary's JSON "sources":
// {"from": text or null, "tried": [{"source", "reason"[, "cause"]}]}.
std::string OriginJson(const FactOrigin& origin);

}  // namespace qvn::summary

#endif
