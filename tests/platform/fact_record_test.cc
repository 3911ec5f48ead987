// SPDX-License-Identifier: MIT
// The record of sources in words and as JSON text: the text exactly what a JSON value of the same
// record writes, and a record kept as text read back to the same words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
  // An ordered_json object keeps its members in the order they were first inserted, where the
  // plain json type would sort them by key. The comparison is byte for byte, so the order of
  // insertion below is part of the expected text.
  Json facts = Json::object();
  for (const FactRecord& fact : record.facts) {
    Json tried = Json::array();
    for (const auto& source : fact.tried) {
      Json entry = {{"source", source.source},
                    {"reason", std::string(qo::machine::SourceReasonWord(source.reason))}};
      // A source without a cause gets no "cause" member at all, rather than a null one; where
      // there is a cause, it comes last, after "reason".
      if (source.cause != AbsentCause::kNone) {
        entry["cause"] = std::string(qo::machine::AbsentCauseWord(source.cause));
      }
      tried.push_back(std::move(entry));
    }
    // Assigning through the key keeps the place of a fact already there and replaces its value. In
    // the last of Records(), "6.24" stays first but ends with a null "from" and the single source
    // "y".
    facts[fact.fact] = {{"from", fact.from ? Json(*fact.from) : Json(nullptr)},
                        {"tried", std::move(tried)}};
  }
  Json root = {{"facts", std::move(facts)},
               {"uuid_source", record.uuid_source ? Json(*record.uuid_source) : Json(nullptr)}};
  // Indent -1 gives one line without spaces between tokens, and non-ASCII text stays unescaped.
  // The replace handler writes U+FFFD for ill-formed UTF-8, where the default handler would throw.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The quote, the backslash and the control characters must be escaped in JSON, while \x7f is
// written as it is. The space after \x07 ends the hex escape; without it the "de" of "del" would
// be read as more digits.
const std::string kAwkward = "quote \" backslash \\ tab \t newline \n bell \x07 del \x7f";
// The first two bytes of a three-byte sequence, then a continuation byte with no lead, then a
// whole two-byte character that must come through unchanged.
const std::string kIllFormed = "cut \xE2\x82 and lone \x80 byte, then \xC3\xA9";

// Holds well-formed UTF-8 only, because the round trip compares words: ill-formed bytes are
// written replaced and could not read back as they were.
std::vector<SourcesRecord> Records() {
  return {
      {},
      {{{"6.24", std::nullopt, {}}}, std::nullopt},
      {{{"6.24",
         "proc/meminfo MemTotal",
         {{"SMBIOS 17", SourceReason::kPermission, AbsentCause::kNone},
          {"udev SIZE", SourceReason::kAbsent, AbsentCause::kContainer}}},
        {"IOPlatformSerialNumber",
         std::nullopt,
         {{kAwkward, SourceReason::kPlaceholder, AbsentCause::kVirtualMachine},
          {"fine", SourceReason::kUnparseable, AbsentCause::kOtherRoot}}},
        {kAwkward, "from", {{"x", SourceReason::kTooLarge, AbsentCause::kArchitecture}}},
        // Listed twice: the first place, the last value.
        {"6.24", std::nullopt, {{"y", SourceReason::kNotApplicable, AbsentCause::kNone}}}},
       "machine-id"},
  };
}

// Equal sizes plus a successful lookup of each made key rule out extra facts in what was read. The
// order of the facts is not compared here. A failed ASSERT leaves only this helper, so the calling
// test goes on to its next record.
void ExpectSameFacts(const qo::MachineSources& read, const qo::MachineSources& made) {
  ASSERT_EQ(read.facts.size(), made.facts.size());
  EXPECT_EQ(read.uuid_source, made.uuid_source);
  for (const auto& [key, fact] : made.facts) {
    const qo::RecordedFact* found = read.Find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(found->from, fact.from) << key;
    ASSERT_EQ(found->tried.size(), fact.tried.size()) << key;
    for (size_t i = 0; i < fact.tried.size(); ++i) {
      EXPECT_EQ(found->tried[i].source, fact.tried[i].source);
      EXPECT_EQ(found->tried[i].reason, fact.tried[i].reason);
      EXPECT_EQ(found->tried[i].cause, fact.tried[i].cause);
    }
  }
}

TEST(MachineSources, TheTextIsWhatAJsonValueOfTheRecordWrites) {
  std::vector<SourcesRecord> records = Records();
  // Ill-formed UTF-8 is written replaced, as the JSON library writes it.
  records.push_back(
      {{{kIllFormed, kIllFormed, {{kIllFormed, SourceReason::kAbsent}}}}, kIllFormed});
  for (const SourcesRecord& record : records) {
    EXPECT_EQ(qo::MachineSourcesJson(qo::machine::MakeMachineSources(record)), AsJsonValue(record));
  }
}

TEST(MachineSources, ARecordKeptAsTextReadsBackToItsWords) {
  for (const SourcesRecord& record : Records()) {
    const qo::MachineSources made = qo::machine::MakeMachineSources(record);
    const std::string json = qo::MachineSourcesJson(made);
    const qo::MachineSources read = qo::machine::ReadMachineSources(json);
    EXPECT_EQ(qo::MachineSourcesJson(read), json);
    // Equal text does not show that anything was parsed, since even a text that is no record is
    // given back unchanged (see the next test). Comparing the facts word by word does.
    ExpectSameFacts(read, made);
  }
}

TEST(MachineSources, MembersOfTheWrongKindInAKeptRecordReadAsAbsent) {
  // Damage is dropped at the smallest level. In "a" the number 7 leaves "from" absent, the 3 in
  // "tried" is skipped, and the source "s" stays with an empty reason. "b" is no object and goes
  // entirely; "c" stays with no sources. Two of the three facts are left.
  const qo::MachineSources read = qo::machine::ReadMachineSources(
      R"({"facts":{"a":{"from":7,"tried":[3,{"source":"s","reason":1}]},"b":[],)"
      R"("c":{"tried":{}}},"uuid_source":false})");
  ASSERT_EQ(read.facts.size(), 2u);
  ASSERT_NE(read.Find("a"), nullptr);
  EXPECT_FALSE(read.Find("a")->from);
  ASSERT_EQ(read.Find("a")->tried.size(), 1u);
  EXPECT_EQ(read.Find("a")->tried[0].source, "s");
  EXPECT_EQ(read.Find("a")->tried[0].reason, "");
  EXPECT_EQ(read.Find("b"), nullptr);
  ASSERT_NE(read.Find("c"), nullptr);
  EXPECT_TRUE(read.Find("c")->tried.empty());
  EXPECT_FALSE(read.uuid_source);
  for (const char* not_a_record : {"", "[]", "{\"facts\":1}", "not json"}) {
    const qo::MachineSources none = qo::machine::ReadMachineSources(not_a_record);
    EXPECT_TRUE(none.facts.empty()) << not_a_record;
    // The text is handed back as it was given, even where it is not JSON, instead of being
    // replaced by an empty record.
    EXPECT_EQ(qo::MachineSourcesJson(none), not_a_record);
  }
}

}  // namespace
