// SPDX-License-Identifier: MIT
#include "summary/fact_origins.h"

namespace qvn::summary {

namespace {
// Made when the library is loaded, not on first use: a first use guarded by the C++ runtime
// that another thread has begun when the process forks never ends in the child.
const FactOrigin kNoneKnown;
}  // namespace

const FactOrigin& RecordedOrigin(std::string_view fact) {
  const FactOrigin* recorded = qo::CurrentMachineSources().Find(fact);
  return recorded != nullptr ? *recorded : kNoneKnown;
}

FactOrigin CombinedOrigin(const FactOrigin& first, const FactOrigin& second, OriginRule rule,
                          bool stated) {
  FactOrigin origin;
  origin.tried = first.tried;
  origin.tried.insert(origin.tried.end(), second.tried.begin(), second.tried.end());
  if (stated) {
    if (rule == OriginRule::kFallback || !second.from) {
      origin.from = first.from ? first.from : second.from;
    } else {
      origin.from = first.from ? *first.from + ", " + *second.from : *second.from;
    }
  }
  return origin;
}

std::string OriginJson(const FactOrigin& origin) {
  std::string out;
  qo::AppendRecordedFactJson(out, origin);
  return out;
}

}  // namespace qvn::summary
