// SPDX-License-Identifier: MIT
#include "machine/fact_record.h"

#include <nlohmann/json.hpp>

namespace qo::machine {

// Each enumerator has its own case and there is no default, so a compiler that warns about
// unhandled enumerators can point out a new one. The views refer to string literals and stay valid
// for the whole run.
std::string_view SourceReasonWord(SourceReason reason) {
  switch (reason) {
    case SourceReason::kAbsent: return "absent";
    case SourceReason::kPermission: return "permission";
    case SourceReason::kPlaceholder: return "placeholder";
    case SourceReason::kUnparseable: return "unparseable";
    case SourceReason::kTooLarge: return "too-large";
    case SourceReason::kNotApplicable: return "not-applicable";
  }
  // Reached only by a value that is none of the enumerators.
  return "absent";
}

std::string_view AbsentCauseWord(AbsentCause cause) {
  switch (cause) {
    case AbsentCause::kNone: return "";
    case AbsentCause::kNoFirmwareTables: return "no-firmware-tables";
    case AbsentCause::kVirtualMachine: return "virtual-machine";
    case AbsentCause::kContainer: return "container";
    case AbsentCause::kArchitecture: return "architecture";
    case AbsentCause::kOtherRoot: return "other-root";
  }
  return "";
}

std::string SourcesRecordJson(const SourcesRecord& record) {
  using Json = nlohmann::ordered_json;
  // Made an object up front, so a record without facts is written as {} and not as null.
  Json facts = Json::object();
  for (const FactRecord& fact : record.facts) {
    // Likewise an empty array, so a fact whose first source answered shows "tried": [].
    Json tried = Json::array();
    for (const TriedSource& source : fact.tried) {
      Json entry = {{"source", source.source},
                    {"reason", std::string(SourceReasonWord(source.reason))}};
      // The key is left out for kNone, whose word is empty; a reader tests whether "cause" is
      // there.
      if (source.cause != AbsentCause::kNone) {
        entry["cause"] = std::string(AbsentCauseWord(source.cause));
      }
      tried.push_back(std::move(entry));
    }
    // Stored under the fact's key, so a second FactRecord with the same key would replace the
    // first one's entry in its place.
    facts[fact.fact] = {{"from", fact.from ? Json(*fact.from) : Json(nullptr)},
                        {"tried", std::move(tried)}};
  }
  Json root = {{"facts", std::move(facts)},
               {"uuid_source", record.uuid_source ? Json(*record.uuid_source) : Json(nullptr)}};
  // The indent of -1 keeps the text on one line. With the replace handler, bytes that are not
  // valid UTF-8 become U+FFFD, where the default handler would throw.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qo::machine
