// SPDX-License-Identifier: MIT
// Host basic information, device facts and the host UUID from a profile.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/machine_test_support.h"
#include "support/case_name.h"

namespace {

using machine_test::LoadProfile;

// Each test loads a small JSON profile, puts one question about the host or device to the library
// and compares the answer with what the profile said. The queries take no profile argument: they
// answer from the machine loaded last, so the load has to come first and has to succeed. The UUID
// and CPU tests are driven by tables and fill the output with a marker value beforehand, which
// shows what a call wrote and what it left alone. The device-fact test walks its own list of keys
// and releases the answers it receives.
struct UUIDCase {
  const char* member;  // the host_uuid member as JSON, or "" for none
  int error;
};

void PrintTo(const UUIDCase& c, std::ostream* out) {
  *out << (*c.member == '\0' ? "no host_uuid" : c.member);
}

class HostUUIDTest : public ::testing::TestWithParam<UUIDCase> {};

TEST_P(HostUUIDTest, FormsOfTheUUID) {
  const UUIDCase& c = GetParam();
  // The member is pasted in as raw JSON, so string cases carry their own quotes and an error case
  // becomes {"host_uuid": {"error": 35}}.
  std::string json = *c.member == '\0' ? "{}" : std::string(R"({"host_uuid": )") + c.member + "}";
  ASSERT_EQ(LoadProfile(json), "");
  uint8_t bytes[16];
  // 0xEE does not occur in the expected UUID, so a byte that was never written cannot pass for a
  // right one, and a failed call can be shown to leave all 16 bytes alone.
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(QoHostUUIDBytes(bytes, 0, 0), c.error);
  if (c.error == 0) {
    // Digits are taken in pairs from left to right, so "3F25..." starts 0x3F, 0x25; the leading
    // groups are not swapped into host byte order.
    const uint8_t expected[16] = {0x3F, 0x25, 0x04, 0xE0, 0x4F, 0x89, 0x11, 0xD3,
                                  0x9A, 0x0C, 0x03, 0x05, 0xE8, 0x2C, 0x33, 0x01};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
  } else {
    for (uint8_t byte : bytes) EXPECT_EQ(byte, 0xEE);
  }
}

// Letter case and hyphens do not matter, wherever the hyphens stand, even after the last digit. A
// profile's error number comes back as the return value itself.
INSTANTIATE_TEST_SUITE_P(Forms, HostUUIDTest,
                         ::testing::Values(UUIDCase{R"("3F2504E0-4F89-11D3-9A0C-0305E82C3301")", 0},
                                           UUIDCase{R"("3f2504e04f8911d39a0c0305e82c3301")", 0},
                                           UUIDCase{R"("3F25-04E0-4F8911D3-9a0c-0305e82c3301-")",
                                                    0},
                                           UUIDCase{R"({"error": 35})", 35}, UUIDCase{"", ENOENT}),
                         [](const ::testing::TestParamInfo<UUIDCase>& info) {
                           return qvn_test::CaseName(info.param.member, "absent");
                         });

TEST(HostUUID, NullBufferFails) {
  ASSERT_EQ(LoadProfile(R"({"host_uuid": "3F2504E0-4F89-11D3-9A0C-0305E82C3301"})"), "");
  EXPECT_EQ(QoHostUUIDBytes(nullptr, 0, 0), EINVAL);
}

struct CPUCase {
  const char* json;
  // Above 0 is the exact return value; below 0 accepts any nonzero value, as for a profile that
  // lacks the member.
  int result;  // 0: success with `count`
  int32_t count;
};

void PrintTo(const CPUCase& c, std::ostream* out) { *out << c.json; }

class HostBasicInfoTest : public ::testing::TestWithParam<CPUCase> {};

TEST_P(HostBasicInfoTest, PhysicalCPUWord) {
  ASSERT_EQ(LoadProfile(GetParam().json), "");
  int32_t words[12];
  // No case expects -7, so the zeros checked below must have been written by the call.
  for (int32_t& word : words) word = -7;
  int result = QoHostBasicInfo(words);
  if (GetParam().result == 0) {
    ASSERT_EQ(result, 0);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(words[i], i == kQoHostBasicInfoPhysicalCPUWord ? GetParam().count : 0) << i;
    }
  } else {
    EXPECT_NE(result, 0);
    if (GetParam().result > 0) {
      EXPECT_EQ(result, GetParam().result);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, HostBasicInfoTest,
                         ::testing::Values(CPUCase{R"({"host_physical_cpus": 2})", 0, 2},
                                           CPUCase{R"({"host_physical_cpus": 0})", 0, 0},
                                           CPUCase{R"({"host_physical_cpus": {"error": 5}})", 5, 0},
                                           CPUCase{"{}", -1, 0}),
                         [](const ::testing::TestParamInfo<CPUCase>& info) {
                           return qvn_test::CaseName(info.param.json, "absent");
                         });

TEST(HostBasicInfo, NullWordsFail) {
  ASSERT_EQ(LoadProfile(R"({"host_physical_cpus": 2})"), "");
  EXPECT_NE(QoHostBasicInfo(nullptr), 0);
}

TEST(DeviceFacts, AnswersListedKeysOnly) {
  // The delimiter J is needed because the text contains )" after 2013, which would end a plain raw
  // string.
  ASSERT_EQ(
      LoadProfile(
          R"J({"device_facts": {"HWModelStr": "K418bZX", "marketing-name": "Tiv Forge (Late 2013)"}})J"),
      "");
  struct FactCase {
    const char* key;
    const char* answer;
  };
  // "hwmodelstr" differs from a listed key in case alone: keys match exactly.
  for (FactCase c :
       {FactCase{"HWModelStr", "K418bZX"}, FactCase{"marketing-name", "Tiv Forge (Late 2013)"},
        FactCase{"hwmodelstr", nullptr}, FactCase{"other", nullptr}}) {
    QoStringRef key = QoStringCreateWithCString(c.key, kQoStringEncodingUTF8);
    QoStringRef answer = QoDeviceFactCopyAnswer(key);
    if (c.answer == nullptr) {
      EXPECT_EQ(answer, nullptr) << c.key;
    } else {
      EXPECT_EQ(machine_test::StringText(answer), c.answer);
    }
    // The answer is owned by the caller. For the two unlisted keys this releases null.
    QoRelease(answer);
    QoRelease(key);
  }
  EXPECT_EQ(QoDeviceFactCopyAnswer(nullptr), nullptr);
}

}  // namespace
