// SPDX-License-Identifier: MIT
#include "machine/profile/profile_record.h"

#include "machine/host_linux/fact_rows.h"

namespace qo::machine {
namespace {

// The profile member a row's fact is read from, as the record names it.
std::string MemberOf(const FactRow& row) {
  switch (row.kind) {
    case FactKind::kKernel: return "profile kernel." + row.key;
    case FactKind::kRegistry: return "profile registry." + row.entry + "." + row.key;
    case FactKind::kDevice: return "profile device_facts." + row.key;
    case FactKind::kHostUUID: return "profile host_uuid";
  }
  return "profile";
}

}  // namespace

SourcesRecord MakeProfileRecord(const Machine& profile_machine) {
  SourcesRecord record;
  for (const FactRow& row : HostFactRows()) {
    FactRecord fact{row.key, std::nullopt, {}};
    if (RowAnswered(profile_machine, row)) {
      fact.from = MemberOf(row);
    } else {
      fact.tried.push_back(TriedSource{MemberOf(row), SourceReason::kAbsent, AbsentCause::kNone});
    }
    record.facts.push_back(std::move(fact));
  }
  return record;
}

}  // namespace qo::machine
