// SPDX-License-Identifier: MIT
// The processor count and the processor clock as the kernel tells them.
#include <gtest/gtest.h>

#include <string>

#include "processor_machine.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using qvn_test::ProcessorMachine;

// A null pointer leaves the variable out of the profile altogether, while an {"error": n} value
// keeps it there with a read that fails. Both must lead to the same fallback.
struct CountCase {
  const char* name;
  const char* family;    // JSON value of "hw.cpufamily"; nullptr: unreadable
  const char* packages;  // JSON value of "hw.packages"; nullptr: unreadable
  const char* host;      // host basic information's physical count; nullptr: the call fails
  uint32_t expected;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class ProcessorCount : public testing::TestWithParam<CountCase> {};

TEST_P(ProcessorCount, FollowsFamilyPackagesAndHostInformation) {
  const CountCase& c = GetParam();
  ProcessorMachine machine;
  // The defaults of ProcessorMachine are emptied first, so that a case sees just the variables it
  // names.
  machine.cpuType.clear();
  machine.kernel.clear();
  if (c.family != nullptr) machine.kernel["hw.cpufamily"] = c.family;
  if (c.packages != nullptr) machine.kernel["hw.packages"] = c.packages;
  if (c.host != nullptr) machine.hostPhysicalCPUs = c.host;
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(QVN_NumberOfCPUs(), c.expected);
}

// The family values are the decimal forms of the hexadecimal codes in the names, since JSON has no
// hexadecimal numbers: 0x77C184AE is 2009171118. A special family never falls back to the
// packages, so with 4 packages and no host information the answer is 1. A zero that was read is
// returned as 0, and only an unreadable count becomes 1.
const CountCase kCountCases[] = {
    // The three special families count from the host information, not from the packages.
    {"Family77C184AEFromHost", "2009171118", "2", "8", 8},
    {"FamilyCEE41549FromHost", "3471054153", "2", "3", 3},
    {"FamilyED76D8AAFromHost", "3983988906", "2", "6", 6},
    {"SpecialFamilyHostFailsGivesOne", "2009171118", "2", R"({"error": 5})", 1},
    {"SpecialFamilyNoHostInformation", "3471054153", "4", nullptr, 1},
    {"OtherFamilyCountsPackages", "1463508716", "2", "8", 2},
    {"ZeroPackagesIsZero", "1463508716", "0", "8", 0},
    {"FamilyUnreadableCountsPackages", nullptr, "4", "8", 4},
    {"PackagesUnreadableGivesOne", "1463508716", nullptr, "8", 1},
    {"NothingReadableGivesOne", nullptr, nullptr, nullptr, 1},
    {"FamilyFailingWithAnErrorCountsPackages", R"({"error": 2})", "3", "8", 3},
};

INSTANTIATE_TEST_SUITE_P(Machines, ProcessorCount, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<CountCase>& info) {
                           // The case name becomes part of the test name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// bus_speed_test.cc has a type of the same name with other fields. The unnamed namespaces keep the
// two apart when both files are linked into one program.
struct SpeedCase {
  const char* name;
  const char* nominal;  // JSON value of "hw.cpufrequency"; nullptr: unreadable
  const char* highest;  // JSON value of "hw.cpufrequency_max"; nullptr: unreadable
  uint32_t expected;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }

class ProcessorSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(ProcessorSpeed, PrefersTheHighestClockAndClampsIt) {
  const SpeedCase& c = GetParam();
  ProcessorMachine machine;
  machine.cpuType.clear();
  machine.kernel.clear();
  if (c.nominal != nullptr) machine.kernel["hw.cpufrequency"] = c.nominal;
  if (c.highest != nullptr) machine.kernel["hw.cpufrequency_max"] = c.highest;
  qvn_test::UseProfile(machine.Json());
  EXPECT_EQ(QVN_CPUSpeedInHz(), c.expected);
}

// The values above the range tell clamping from cutting off the upper bits: 5000000000 would be
// cut to 705032704 and 8589934592 to 0. A highest clock of zero counts as not known and gives way
// to the nominal one, and without either the speed is 0.
const SpeedCase kSpeedCases[] = {
    {"HighestWins", "2400000000", "3200000000", 3200000000u},
    {"HighestZeroTakesNominal", "2400000000", "0", 2400000000u},
    {"HighestUnreadableTakesNominal", "2400000000", nullptr, 2400000000u},
    {"NeitherReadableIsZero", nullptr, nullptr, 0},
    {"OnlyHighest", nullptr, "1830000000", 1830000000u},
    {"HighestAboveRangeClamps", "2400000000", "5000000000", 4294967295u},
    {"NominalAboveRangeClamps", "8589934592", nullptr, 4294967295u},
    {"ExactlyTheClamp", nullptr, "4294967295", 4294967295u},
    {"JustBelowTheClamp", nullptr, "4294967294", 4294967294u},
};

INSTANTIATE_TEST_SUITE_P(Machines, ProcessorSpeed, testing::ValuesIn(kSpeedCases),
                         [](const testing::TestParamInfo<SpeedCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
