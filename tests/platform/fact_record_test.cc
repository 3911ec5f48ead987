// SPDX-License-Identifier: MIT
// The record of sources as JSON text: exactly what a JSON value of the same record writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "machine/fact_record.h"

namespace {

using qo::machine::AbsentCause;
using qo::machine::FactRecord;
using qo::machine::SourceReason;
using qo::machine::SourcesRecord;

// The record built as one ordered JSON value and written compactly: the text the writer must
// give, byte for byte.
std::string AsJsonValue(const SourcesRecord& record) {
  using Json = nlohmann::ordered_json;
  Json facts = Json::object();
  for (const FactRecord& fact : record.facts) {
    Json tried = Json::array();
    for (const auto& source : fact.tried) {
      Json entry = {{"source", source.source},
                    {"reason", std::string(qo::machine::SourceReasonWord(source.reason))}};
      if (source.cause != AbsentCause::kNone) {
        entry["cause"] = std::string(qo::machine::AbsentCauseWord(source.cause));
      }
      tried.push_back(std::move(entry));
    }
    facts[fact.fact] = {{"from", fact.from ? Json(*fact.from) : Json(nullptr)},
                        {"tried", std::move(tried)}};
  }
  Json root = {{"facts", std::move(facts)},
               {"uuid_source", record.uuid_source ? Json(*record.uuid_source) : Json(nullptr)}};
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TEST(SourcesRecordJson, WritesWhatAJsonValueOfTheRecordWrites) {
  const std::string awkward = "quote \" backslash \\ tab \t newline \n bell \x07 del \x7f";
  const std::string ill_formed = "cut \xE2\x82 and lone \x80 byte, then \xC3\xA9";
  const SourcesRecord records[] = {
      {},
      {{{"6.24", std::nullopt, {}}}, std::nullopt},
      {{{"6.24",
         "proc/meminfo MemTotal",
         {{"SMBIOS 17", SourceReason::kPermission, AbsentCause::kNone},
          {"udev SIZE", SourceReason::kAbsent, AbsentCause::kContainer}}},
        {"IOPlatformSerialNumber",
         std::nullopt,
         {{awkward, SourceReason::kPlaceholder, AbsentCause::kVirtualMachine},
          {ill_formed, SourceReason::kUnparseable, AbsentCause::kOtherRoot}}},
        {awkward, ill_formed, {{"x", SourceReason::kTooLarge, AbsentCause::kArchitecture}}},
        // Listed twice: the first place, the last value.
        {"6.24", std::nullopt, {{"y", SourceReason::kNotApplicable, AbsentCause::kNone}}}},
       "machine-id"},
  };
  for (const SourcesRecord& record : records) {
    EXPECT_EQ(qo::machine::SourcesRecordJson(record), AsJsonValue(record));
  }
}

}  // namespace
