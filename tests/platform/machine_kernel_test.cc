// SPDX-License-Identifier: MIT
// Kernel variables from a profile: every value kind, the width rule for integers, failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/machine_test_support.h"
#include "quorvane.h"
#include "support/case_name.h"

namespace {

using machine_test::LoadProfile;
using machine_test::ReadKernel;

// Dotted numbers are sysctl paths, the other keys are names. Hex data may hold spaces and either
// letter case, so "01 02 0a0B" is four bytes. Parts are joined in order and may nest: in
// "hw.parts" the inner list with one empty string adds just its zero byte, giving FF 'x' 0.
constexpr const char* kKernelProfile = R"({
  "kernel": {
    "6.2": "TivForge10,1",
    "6.14": 100000000,
    "6.24": 17179869184,
    "hw.small": 255,
    "hw.word": 65535,
    "hw.minus": -1,
    "hw.int8min": -128,
    "hw.int16min": -32768,
    "hw.int32min": -2147483648,
    "hw.u32max": 4294967295,
    "hw.u64max": 18446744073709551615,
    "hw.i64min": -9223372036854775808,
    "hw.blob": {"hex": "01 02 0a0B"},
    "hw.empty": {"hex": ""},
    "hw.broken": {"error": 5},
    "hw.text": {"text": "ab"},
    "hw.strings": {"strings": ["a", "bc"]},
    "hw.parts": {"parts": [{"hex": "ff"}, {"text": "x"}, {"parts": [{"strings": [""]}]}]}
  }
})";

// The bytes of an integer in this machine's byte order.
template <class T>
std::vector<uint8_t> Native(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// The width is the size of the buffer offered, and the value may be shorter. In a failing case the
// bytes stay empty and are not looked at.
struct ReadCase {
  const char* key;
  size_t width;
  int error;                   // 0: success
  std::vector<uint8_t> bytes;  // the front of the buffer after success
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << '"' << c.key << "\" in " << c.width << " bytes -> ";
  if (c.error != 0) {
    *out << "errno " << c.error;
  } else {
    *out << c.bytes.size() << " bytes written";
  }
}

class KernelReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(KernelReadTest, WritesValueOrFails) {
  ASSERT_EQ(LoadProfile(kKernelProfile), "");
  const ReadCase& c = GetParam();
  machine_test::KernelRead read = ReadKernel(c.key, c.width);
  if (c.error != 0) {
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(read.error, c.error);
    // A failed read must leave the whole buffer at its 0xEE fill, so no part of a value that does
    // not fit may be written.
    EXPECT_EQ(read.bytes, std::vector<uint8_t>(c.width, 0xEE)) << "buffer touched on failure";
    return;
  }
  ASSERT_EQ(read.result, 0) << "errno " << read.error;
  // The length reported is that of the value, not of the buffer: "hw.blob" read into 8 bytes
  // reports 4.
  EXPECT_EQ(read.length, c.bytes.size());
  // A case must not list more bytes than its width, or this range would run past the end of the
  // buffer.
  std::vector<uint8_t> front(read.bytes.begin(), read.bytes.begin() + c.bytes.size());
  EXPECT_EQ(front, c.bytes);
  for (size_t i = c.bytes.size(); i < c.width; ++i) {
    EXPECT_EQ(read.bytes[i], 0xEE) << "written past the value at " << i;
  }
}

// The closing zero byte counts towards the size: "TivForge10,1" has 12 characters and needs 13
// bytes, which is why the cases below succeed at 13 and fail at 12.
std::vector<uint8_t> Text(const char* text) {
  std::vector<uint8_t> bytes(text, text + std::strlen(text));
  bytes.push_back(0);
  return bytes;
}

// An integer fits a width if either its signed or its unsigned form does, so one byte takes -128
// to 255: 255 and -128 succeed there, 65535 and -32768 give ENOMEM. Width 3 gives EINVAL, while 16
// succeeds with 8 bytes written. Unlike a plain string, a "text" value gets no zero byte;
// "strings" adds one after each item. An empty value is a success of length 0, and an "error"
// number comes back as errno.
INSTANTIATE_TEST_SUITE_P(
    Values, KernelReadTest,
    ::testing::Values(
        // Integers take the caller's width.
        ReadCase{"6.14", 4, 0, Native<uint32_t>(100000000)},
        ReadCase{"6.14", 8, 0, Native<uint64_t>(100000000)}, ReadCase{"6.14", 2, ENOMEM, {}},
        ReadCase{"6.24", 8, 0, Native<uint64_t>(17179869184ull)}, ReadCase{"6.24", 4, ENOMEM, {}},
        ReadCase{"hw.small", 1, 0, Native<uint8_t>(255)},
        ReadCase{"hw.small", 2, 0, Native<uint16_t>(255)},
        ReadCase{"hw.word", 2, 0, Native<uint16_t>(65535)}, ReadCase{"hw.word", 1, ENOMEM, {}},
        ReadCase{"hw.u32max", 4, 0, Native<uint32_t>(4294967295u)},
        ReadCase{"hw.u64max", 8, 0, Native<uint64_t>(UINT64_MAX)},
        ReadCase{"hw.u64max", 4, ENOMEM, {}},
        // Negative values fit as signed.
        ReadCase{"hw.minus", 1, 0, Native<int8_t>(-1)},
        ReadCase{"hw.minus", 4, 0, Native<int32_t>(-1)},
        ReadCase{"hw.minus", 8, 0, Native<int64_t>(-1)},
        ReadCase{"hw.int8min", 1, 0, Native<int8_t>(-128)}, ReadCase{"hw.int16min", 1, ENOMEM, {}},
        ReadCase{"hw.int16min", 2, 0, Native<int16_t>(-32768)},
        ReadCase{"hw.int32min", 2, ENOMEM, {}},
        ReadCase{"hw.int32min", 4, 0, Native<int32_t>(INT32_MIN)},
        ReadCase{"hw.i64min", 8, 0, Native<int64_t>(INT64_MIN)},
        // A width no integer has; a generous buffer gets the 64-bit value.
        ReadCase{"hw.small", 3, EINVAL, {}}, ReadCase{"hw.small", 16, 0, Native<uint64_t>(255)},
        // Strings: ASCII and one zero byte; a short buffer fails.
        ReadCase{"6.2", 1024, 0, Text("TivForge10,1")},
        ReadCase{"6.2", 13, 0, Text("TivForge10,1")}, ReadCase{"6.2", 12, ENOMEM, {}},
        // Byte data: copied to the front; a short buffer fails.
        ReadCase{"hw.blob", 4, 0, {0x01, 0x02, 0x0A, 0x0B}},
        ReadCase{"hw.blob", 8, 0, {0x01, 0x02, 0x0A, 0x0B}}, ReadCase{"hw.blob", 3, ENOMEM, {}},
        ReadCase{"hw.empty", 4, 0, {}}, ReadCase{"hw.text", 8, 0, {'a', 'b'}},
        ReadCase{"hw.strings", 8, 0, {'a', 0, 'b', 'c', 0}},
        ReadCase{"hw.parts", 8, 0, {0xFF, 'x', 0}},
        // Failures.
        ReadCase{"hw.broken", 4, 5, {}}, ReadCase{"hw.unlisted", 4, ENOENT, {}},
        ReadCase{"6.99", 4, ENOENT, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
      // The width is part of the name because keys repeat and parameter names must be unique. The
      // dots in the keys are not allowed in such names, hence the pass through CaseName.
      return qvn_test::CaseName(std::string(info.param.key) + "_in_" +
                                std::to_string(info.param.width) + "_bytes");
    });

// The profile does hold "6.14", yet asking for it by name finds nothing. A path has to match in
// full as well: neither the longer 6.14.0 nor the bare prefix 6 reaches the variable.
TEST(KernelRead, NumericPathsAreReadWithSysctlOnly) {
  ASSERT_EQ(LoadProfile(kKernelProfile), "");
  uint32_t value = 0;
  size_t length = sizeof value;
  errno = 0;
  EXPECT_EQ(qo_sysctlbyname("6.14", &value, &length), -1);
  EXPECT_EQ(errno, ENOENT);
  int three_levels[3] = {6, 14, 0};
  EXPECT_EQ(qo_sysctl(three_levels, 3, &value, &length), -1);
  EXPECT_EQ(errno, ENOENT);
  int one_level[1] = {6};
  EXPECT_EQ(qo_sysctl(one_level, 1, &value, &length), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(KernelRead, SizeQueryAndBadArguments) {
  ASSERT_EQ(LoadProfile(kKernelProfile), "");
  size_t length = 0;
  // A null buffer asks only for the size, which comes back through the length with a result of 0.
  ASSERT_EQ(qo_sysctlbyname("hw.blob", nullptr, &length), 0);
  EXPECT_EQ(length, 4u);
  int model[2] = {6, 2};
  ASSERT_EQ(qo_sysctl(model, 2, nullptr, &length), 0);
  EXPECT_EQ(length, 13u);
  errno = 0;
  // With neither a buffer nor a length there is nowhere to put an answer, so even a listed
  // variable fails.
  EXPECT_EQ(qo_sysctlbyname("hw.blob", nullptr, nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(qo_sysctlbyname(nullptr, nullptr, &length), -1);
  EXPECT_EQ(qo_sysctl(nullptr, 2, nullptr, &length), -1);
  // A path of zero levels is refused even though the pointer is valid.
  EXPECT_EQ(qo_sysctl(model, 0, nullptr, &length), -1);
}

// A string is its ASCII bytes and one zero byte for every variable, the numeric ones too: read in
// a numeric variable's width, or refused where it does not fit.
TEST(KernelRead, AStringIsItsBytesAndAZeroByteForNumericVariablesToo) {
  ASSERT_EQ(LoadProfile(R"({"kernel": {"6.14": "abc"}})"), "");
  // The bytes 61 62 63 00 read as 0x00636261, which is 6513249. The closing zero byte fills the
  // fourth place, so three characters are the most that fit.
  EXPECT_EQ(QVN_BusSpeedInHz(), 6513249u) << "'a' 'b' 'c' 0 as a little-endian 32-bit number";
  ASSERT_EQ(LoadProfile(R"({"kernel": {"6.14": "abcd"}})"), "");
  EXPECT_EQ(QVN_BusSpeedInHz(), 0u) << "five bytes do not fit the 32-bit variable";
  ASSERT_EQ(LoadProfile(R"({"kernel": {"6.24": "abc"}})"), "");
  const machine_test::KernelRead read = ReadKernel("6.24", 8);
  ASSERT_EQ(read.result, 0) << "errno " << read.error;
  // A string is not widened to the 8 bytes of the buffer as an integer would be: three characters
  // and the zero byte make 4.
  EXPECT_EQ(read.length, 4u);
  EXPECT_EQ(std::vector<uint8_t>(read.bytes.begin(), read.bytes.begin() + 4), Text("abc"));
}

// An empty profile loads without complaint and nothing is filled in by default, so numeric and
// named variables alike give ENOENT.
TEST(KernelRead, EmptyProfileHasNoVariables) {
  ASSERT_EQ(LoadProfile("{}"), "");
  for (const char* key : {"6.2", "6.24", "hw.packages", "hw.cpufamily"}) {
    machine_test::KernelRead read = ReadKernel(key, 8);
    EXPECT_EQ(read.result, -1) << key;
    EXPECT_EQ(read.error, ENOENT) << key;
  }
}

}  // namespace
