// SPDX-License-Identifier: MIT
// A profile that is wrong anywhere is refused whole, with a message naming the member's path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine_test_support.h"
#include "support/case_name.h"

namespace {

using machine_test::LoadProfile;

// Bad profiles are fed to the loader, and in most cases the whole message is compared, including
// the path to the member at fault. Text cases go through LoadProfile, which returns an empty
// string on success and the message otherwise. File and stream cases call the setup functions
// directly and expect the name of the source in front of the same message. Other tests check that
// a refusal leaves the machine in use alone, that a message is cut to the caller's buffer, and
// that nesting and input size are bounded. The read cap outlasts a call, so a test that lowers it
// sets it back with 0.
struct BadProfile {
  const char* json;
  const char* message;
};

// PrintToString escapes the text, so a document with line breaks stays readable on one line of a
// failure message.
void PrintTo(const BadProfile& c, std::ostream* out) { *out << ::testing::PrintToString(c.json); }

class BadProfileTest : public ::testing::TestWithParam<BadProfile> {};

TEST_P(BadProfileTest, IsRefusedWithExactMessage) {
  // Comparing the whole string also catches a profile that is wrongly accepted, since that gives
  // "".
  EXPECT_EQ(LoadProfile(GetParam().json), GetParam().message) << GetParam().json;
}

const BadProfile kBadProfiles[] = {
    // Shape of the document.
    BadProfile{R"([])", "the profile is not a JSON object"},
    BadProfile{R"({"kernal": {}})", "kernal: unknown member"},
    BadProfile{R"({"my machine": 1})", R"("my machine": unknown member)"},
    BadProfile{R"({"kernel": []})", "kernel: expected an object"},
    BadProfile{R"({"registry": 1})", "registry: expected an object"},
    BadProfile{R"({"device_facts": "x"})", "device_facts: expected an object"},
    BadProfile{R"({"kernel": {}, "kernel": {}})", "kernel: duplicate member"},
    // Kernel values.
    BadProfile{R"({"kernel": {"6.14": 1.5}})",
               R"(kernel."6.14": expected an integer within 64 bits)"},
    BadProfile{R"({"kernel": {"6.14": 18446744073709551616}})",
               R"(kernel."6.14": expected an integer within 64 bits)"},
    BadProfile{
        R"({"kernel": {"6.14": true}})",
        R"(kernel."6.14": expected an integer, a string, a byte-data object or an error object)"},
    BadProfile{R"({"kernel": {"6.2": "Caf\u00e9"}})", R"(kernel."6.2": not ASCII text)"},
    BadProfile{R"({"kernel": {"6.2": "a\u0000b"}})", R"(kernel."6.2": contains a zero byte)"},
    BadProfile{R"({"kernel": {"6.14": {"hex": "123"}}})",
               R"(kernel."6.14".hex: odd number of digits)"},
    BadProfile{R"({"kernel": {"6.14": {"error": 0}}})",
               R"(kernel."6.14".error: expected a positive error number)"},
    BadProfile{R"({"kernel": {"6.14": {"error": "EIO"}}})",
               R"(kernel."6.14".error: expected a positive error number)"},
    BadProfile{R"({"kernel": {"6.14": {"error": 5, "hex": "00"}}})",
               R"(kernel."6.14".hex: unknown member)"},
    BadProfile{R"({"kernel": {"hw.a": 1, "hw.a": 2}})", R"(kernel."hw.a": duplicate member)"},
    // A variable that holds a text has no width to write an integer in. (A string for a
    // numeric variable is its bytes: machine_kernel_test.cc.)
    BadProfile{R"({"kernel": {"6.2": 7}})", R"(kernel."6.2": expected a string)"},
    BadProfile{R"({"kernel": {"kern.osrelease": 6}})",
               R"(kernel."kern.osrelease": expected a string)"},
    BadProfile{R"({"kernel": {"6.14": "abç"}})", R"(kernel."6.14": not ASCII text)"},
    BadProfile{R"({"kernel": {"": 1}})", R"(kernel."": empty variable name)"},
    // A numeric path sysctl could never ask for.
    BadProfile{R"({"kernel": {"6.024": 1}})",
               R"(kernel."6.024": a numeric variable is written TOP.SECOND, as 6.24)"},
    BadProfile{R"({"kernel": {"6": 1}})",
               R"(kernel."6": a numeric variable is written TOP.SECOND, as 6.24)"},
    BadProfile{R"({"kernel": {"6.2.1": 1}})",
               R"(kernel."6.2.1": a numeric variable is written TOP.SECOND, as 6.24)"},
    BadProfile{R"({"kernel": {"6.": 1}})",
               R"(kernel."6.": a numeric variable is written TOP.SECOND, as 6.24)"},
    BadProfile{R"({"kernel": {"6.99999999999": 1}})",
               R"(kernel."6.99999999999": a numeric variable is written TOP.SECOND, as 6.24)"},
    // Byte data.
    BadProfile{R"({"registry": {"IODeviceTree:/memory": {"reg": {"hex": "00000080 0"}}}})",
               R"(registry."IODeviceTree:/memory"."reg".hex: odd number of digits)"},
    BadProfile{
        R"({"registry": {"IODeviceTree:/memory": {"reg": {"hex": "0x12"}}}})",
        R"(registry."IODeviceTree:/memory"."reg".hex: not a hexadecimal digit at position 1)"},
    BadProfile{
        R"({"registry": {"IOService:/": {"board-id": {}}}})",
        R"(registry."IOService:/"."board-id": byte data needs exactly one of hex, text, strings, parts)"},
    BadProfile{
        R"({"registry": {"IOService:/": {"board-id": {"hex": "00", "text": "a"}}}})",
        R"(registry."IOService:/"."board-id": byte data needs exactly one of hex, text, strings, parts)"},
    BadProfile{R"({"registry": {"IOService:/": {"board-id": {"hexx": "00"}}}})",
               R"(registry."IOService:/"."board-id".hexx: unknown member)"},
    BadProfile{R"({"registry": {"IOService:/": {"board-id": {"strings": "a"}}}})",
               R"(registry."IOService:/"."board-id".strings: expected an array)"},
    BadProfile{R"({"registry": {"IOService:/": {"board-id": {"strings": ["a", 2]}}}})",
               R"(registry."IOService:/"."board-id".strings[1]: expected a string)"},
    BadProfile{R"({"registry": {"IOService:/": {"board-id": {"text": 1}}}})",
               R"(registry."IOService:/"."board-id".text: expected a string)"},
    BadProfile{
        R"({"registry": {"IODeviceTree:/memory": {"slot-names": {"parts": [{"hex": "00"}, {"hex": "0"}]}}}})",
        R"(registry."IODeviceTree:/memory"."slot-names".parts[1].hex: odd number of digits)"},
    BadProfile{
        R"({"registry": {"IODeviceTree:/memory": {"slot-names": {"parts": [{"parts": ["00"]}]}}}})",
        R"(registry."IODeviceTree:/memory"."slot-names".parts[0].parts[0]: expected a byte-data object)"},
    // Registry shape.
    BadProfile{R"({"registry": {"cpus": {}}})",
               R"(registry."cpus": not a plane-qualified path (Plane:/name/...))"},
    BadProfile{R"({"registry": {"IODeviceTree:/cpus/": {}}})",
               R"(registry."IODeviceTree:/cpus/": not a plane-qualified path (Plane:/name/...))"},
    BadProfile{R"({"registry": {"IODeviceTree://cpus": {}}})",
               R"(registry."IODeviceTree://cpus": not a plane-qualified path (Plane:/name/...))"},
    BadProfile{R"({"registry": {"IOService:/": []}})",
               R"(registry."IOService:/": expected an object)"},
    BadProfile{
        R"({"registry": {"IOService:/": {"x": null}}})",
        R"(registry."IOService:/"."x": expected a string, an integer, true, false or a byte-data object)"},
    BadProfile{R"({"registry": {"IOService:/": {"x": 9223372036854775808}}})",
               R"(registry."IOService:/"."x": outside the 64-bit range)"},
    BadProfile{R"({"registry": {"IOService:/": {"x": 1, "x": 2}}})",
               R"(registry."IOService:/"."x": duplicate member)"},
    // Device facts, host CPUs, host UUID.
    BadProfile{R"({"device_facts": {"HWModelStr": 7}})",
               R"(device_facts."HWModelStr": expected a string)"},
    BadProfile{R"({"host_physical_cpus": "2"})",
               "host_physical_cpus: expected an integer or an error object"},
    BadProfile{R"({"host_physical_cpus": 4294967296})",
               "host_physical_cpus: outside the 32-bit range"},
    BadProfile{R"({"host_physical_cpus": {"error": -1}})",
               "host_physical_cpus.error: expected a positive error number"},
    BadProfile{R"({"host_uuid": "3F2504E0-4F89-11D3-9A0C-0305E82C330"})",
               "host_uuid: expected 32 hexadecimal digits"},
    BadProfile{R"({"host_uuid": "3F2504E0-4F89-11D3-9A0C-0305E82C33011"})",
               "host_uuid: expected 32 hexadecimal digits"},
    BadProfile{R"({"host_uuid": "3F2504E0-4F89-11D3-9A0C-0305E82C330G"})",
               "host_uuid: expected 32 hexadecimal digits"},
    BadProfile{R"({"host_uuid": 1})", "host_uuid: expected a UUID string or an error object"},
    // Syntax errors name the line and column.
    BadProfile{"{\n  \"kernel\": {\n    \"6.14\": tru\n  }\n}",
               "line 3, column 16: syntax error while parsing value - invalid literal; last read: "
               "'\"6.14\": tru<U+000A>'"},
    BadProfile{"",
               "line 1, column 1: syntax error while parsing value - unexpected end of input; "
               "expected '[', '{', or a literal"},
};

INSTANTIATE_TEST_SUITE_P(Messages, BadProfileTest, ::testing::ValuesIn(kBadProfiles),
                         [](const ::testing::TestParamInfo<BadProfile>& info) {
                           // Test names must be unique within a suite, so the name is made from
                           // the table and the index, not from one case's JSON alone.
                           return qvn_test::UniqueCaseName(
                               kBadProfiles, info.index,
                               [](const BadProfile& c) { return c.json; });
                         });

// Invalid UTF-8 cannot be written as a JSON literal above; the bytes are spliced in.
struct BadText {
  std::string json;
  const char* message;
};

// The text holds bytes that are not valid UTF-8; escaping keeps them visible in a failure message.
void PrintTo(const BadText& c, std::ostream* out) { *out << ::testing::PrintToString(c.json); }

class InvalidUTF8Test : public ::testing::TestWithParam<BadText> {};

TEST_P(InvalidUTF8Test, NamesTheMember) {
  EXPECT_EQ(LoadProfile(GetParam().json), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, InvalidUTF8Test,
    ::testing::Values(
        BadText{"{\"device_facts\": {\"HWModelStr\": \"K4\xff\"}}",
                "device_facts.\"HWModelStr\": invalid UTF-8 (line 1, column 36)"},
        BadText{
            "{\"registry\": {\"IOService:/\": {\"board-id\": {\"strings\": [\"ok\", \"\xc3\"]}}}}",
            "registry.\"IOService:/\".\"board-id\".strings[1]: invalid UTF-8 (line 1, column 64)"},
        BadText{"{\"registry\": {\"IOService:/\": {\"a\xe2\x82\": 1}}}",
                "registry.\"IOService:/\": invalid UTF-8 in a member name (line 1, column 35)"},
        BadText{R"({"device_facts": {"HWModelStr": "\ud800"}})",
                "device_facts.\"HWModelStr\": invalid UTF-8 (line 1, column 40)"},
        BadText{R"({"device_facts": {"HWModelStr": "ok\udc00"}})",
                "device_facts.\"HWModelStr\": invalid UTF-8 (line 1, column 41)"},
        BadText{R"({"device_facts": {"HWModelStr": "\ud800\u0041"}})",
                "device_facts.\"HWModelStr\": invalid UTF-8 (line 1, column 45)"}),
    [](const ::testing::TestParamInfo<BadText>& info) {
      return qvn_test::CaseName(info.param.json);
    });

// Escapes that pair up, and escapes that are wrong for another reason, are not UTF-8 errors.
TEST(BadProfile, OnlyBadTextIsReportedAsInvalidUTF8) {
  EXPECT_EQ(LoadProfile(R"({"device_facts": {"HWModelStr": "\ud83d\ude00 \\udc00"}})"), "");
  std::string short_escape = LoadProfile(R"({"device_facts": {"HWModelStr": "\ud800\u12"}})");
  EXPECT_EQ(short_escape.find("UTF-8"), std::string::npos) << short_escape;
  EXPECT_NE(short_escape.find("line 1, column"), std::string::npos) << short_escape;
}

// A refused profile leaves the machine in use as it was.
TEST(BadProfile, MachineInUseIsUnchanged) {
  ASSERT_EQ(LoadProfile(R"({"kernel": {"hw.packages": 3}})"), "");
  // The valid hw.packages comes before the bad hex digits of 6.24. Reading 3 afterwards shows that
  // nothing is applied until the whole profile has been accepted.
  EXPECT_NE(LoadProfile(R"({"kernel": {"hw.packages": 7, "6.24": {"hex": "1"}}})"), "");
  machine_test::KernelRead read = machine_test::ReadKernel("hw.packages", 4);
  ASSERT_EQ(read.result, 0);
  uint32_t packages = 0;
  std::memcpy(&packages, read.bytes.data(), 4);
  EXPECT_EQ(packages, 3u);
}

TEST(BadProfile, MessageIsTruncatedToTheBuffer) {
  const std::string json = R"({"kernel": {"6.14": {"hex": "123"}}})";
  char error[8];
  // With the buffer full of 'x', the terminating zero can only come from the call.
  std::memset(error, 'x', sizeof error);
  EXPECT_FALSE(QoSetupUseMachineProfileText(json.data(), json.size(), error, sizeof error));
  // Eight bytes hold the first seven characters of the message, "kernel.", and the terminating
  // zero.
  EXPECT_STREQ(error, "kernel.");
  // A caller that wants no message passes null and size 0, and still gets the refusal as the
  // return value.
  EXPECT_FALSE(QoSetupUseMachineProfileText(json.data(), json.size(), nullptr, 0));
}

TEST(BadProfile, DeepNestingIsRefused) {
  std::string json = R"({"registry": {"IOService:/": {"x": )";
  // Each round opens an object and an array, 200 levels in all. The innermost object is valid and
  // the brackets balance, so depth is the only thing wrong.
  for (int i = 0; i < 100; ++i) json += R"({"parts": [)";
  json += R"({"hex": ""})";
  for (int i = 0; i < 100; ++i) json += "]}";
  json += "}}}";
  std::string message = LoadProfile(json);
  EXPECT_NE(message.find("nested too deeply"), std::string::npos) << message;
}

// Gives a test a directory to write profiles in and removes it with its contents afterwards. The
// process id in the name keeps test processes that run at the same time apart; tests within one
// process use the same path one after another.
class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("qvn-machine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. The text is therefore on disk before the path is returned to a caller that will load
    // it.
    std::ofstream(directory_ / name) << text;
    return (directory_ / name).string();
  }
  std::filesystem::path directory_;
};

TEST_F(ProfileFileTest, MessageStartsWithTheFileName) {
  std::string path =
      Write("m.json", R"({"registry": {"IODeviceTree:/memory": {"reg": {"hex": "0"}}}})");
  char error[512];
  ASSERT_FALSE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error));
  EXPECT_EQ(std::string(error),
            path + R"(: registry."IODeviceTree:/memory"."reg".hex: odd number of digits)");
}

TEST_F(ProfileFileTest, MissingFileNamesTheFileAndTheReason) {
  std::string path = (directory_ / "absent.json").string();
  char error[512];
  ASSERT_FALSE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error));
  // Taking the reason from strerror keeps the expected text in step with the wording of the host's
  // C library.
  EXPECT_EQ(std::string(error), path + ": cannot read: " + std::strerror(ENOENT));
}

TEST_F(ProfileFileTest, FileLongerThanItsCapCannotBeRead) {
  const std::string text = R"({"kernel": {"hw.packages": 2}})";
  std::string path = Write("capped.json", text);
  char error[512];
  // The cap is inclusive: one byte less than the file's size refuses it with EFBIG, and a cap
  // equal to the size lets it load.
  QoSetupLimitFileReads(kQoFileMachineProfile, text.size() - 1);
  EXPECT_FALSE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error));
  EXPECT_EQ(std::string(error), path + ": cannot read: " + std::strerror(EFBIG));
  QoSetupLimitFileReads(kQoFileMachineProfile, text.size());
  EXPECT_TRUE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error)) << error;
  // The cap is not tied to this fixture, so leaving it set would make later tests refuse larger
  // profiles.
  QoSetupLimitFileReads(kQoFileMachineProfile, 0);
}

// Devices and FIFOs never end or never start: they are refused before anything is read.
TEST_F(ProfileFileTest, DevicesAndFifosAreNotProfileFiles) {
  std::string fifo = (directory_ / "fifo.json").string();
  // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang the
  // test. The loader has to find out what kind of file it is without waiting for a writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo}) {
    char error[512];
    EXPECT_FALSE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error));
    EXPECT_EQ(std::string(error), path + ": cannot read: not a regular file");
  }
}

// Writes `text` into a new pipe and closes its writing end; the reading end, owned.
int PipeHolding(const std::string& text) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  // The text is written before anything reads the pipe, so it has to fit in the pipe's buffer or
  // this call would block; the texts used here are a few dozen bytes. Closing the writing end
  // afterwards is what gives the reader an end of file. Without that, reading to the end would
  // wait forever.
  if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  ::close(ends[1]);
  return ends[0];
}

TEST(ProfileStream, APipeIsReadToItsEndWithinTheProfileCap) {
  const std::string good = R"({"kernel": {"hw.packages": 3}})";
  char error[512];
  int fd = PipeHolding(good);
  ASSERT_GE(fd, 0);
  // The descriptor stays the caller's: the test closes it after the call, whether the profile was
  // accepted or refused.
  EXPECT_TRUE(QoSetupUseMachineProfileStream(fd, error, sizeof error)) << error;
  ::close(fd);
  EXPECT_EQ(machine_test::ReadKernel("hw.packages", 4).result, 0);

  fd = PipeHolding(R"({"kernel": 1})");
  EXPECT_FALSE(QoSetupUseMachineProfileStream(fd, error, sizeof error));
  // A stream has no file name, so the descriptor's number takes that place in front of the
  // message.
  EXPECT_EQ(std::string(error),
            "descriptor " + std::to_string(fd) + ": kernel: expected an object");
  ::close(fd);

  // A pipe does not tell its size beforehand, so the cap can only take effect while reading. One
  // byte less than the text gives the same EFBIG as for a file.
  QoSetupLimitFileReads(kQoFileMachineProfile, good.size() - 1);
  fd = PipeHolding(good);
  EXPECT_FALSE(QoSetupUseMachineProfileStream(fd, error, sizeof error));
  EXPECT_EQ(std::string(error),
            "descriptor " + std::to_string(fd) + ": cannot read: " + std::strerror(EFBIG));
  ::close(fd);
  // An endless source stops one byte past the cap.
  fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The path /dev/zero is refused as a profile file, but an open descriptor for it is read. The
  // error is EFBIG and not a complaint about zero bytes, so the cap is applied before the content
  // is judged.
  EXPECT_FALSE(QoSetupUseMachineProfileStream(fd, error, sizeof error));
  EXPECT_EQ(std::string(error),
            "descriptor " + std::to_string(fd) + ": cannot read: " + std::strerror(EFBIG));
  ::close(fd);
  // Ends the lowered cap, which would otherwise still apply to the file tests that follow.
  QoSetupLimitFileReads(kQoFileMachineProfile, 0);
}

// An object of many members loads in one linear pass; a duplicate at its far end is still
// found.
TEST(ProfileWideObject, EightyThousandMembersLoadAndADuplicateAtTheEndIsFound) {
  std::string members;
  for (int index = 0; index < 80000; ++index) {
    // Each member ends with a comma, so both profiles below have to add one more member to be
    // valid JSON.
    members += "\"hw.k" + std::to_string(index) + "\": " + std::to_string(index) + ", ";
  }
  EXPECT_EQ(LoadProfile(R"({"kernel": {)" + members + R"("hw.last": 1}})"), "");
  EXPECT_EQ(machine_test::ReadKernel("hw.k79999", 4).result, 0);
  // "hw.k0" is the very first member, so the duplicate lies 80000 members away from it; comparing
  // neighbours would miss it.
  EXPECT_EQ(LoadProfile(R"({"kernel": {)" + members + R"("hw.k0": 1}})"),
            R"(kernel."hw.k0": duplicate member)");
}

TEST_F(ProfileFileTest, GoodFileLoads) {
  std::string path = Write("good.json", R"({"kernel": {"hw.packages": 2}})");
  char error[512];
  ASSERT_TRUE(QoSetupUseMachineProfileFile(path.c_str(), error, sizeof error)) << error;
  EXPECT_EQ(machine_test::ReadKernel("hw.packages", 4).result, 0);
}

}  // namespace

namespace {

// The JSON reader stops at a zero byte; what follows one must not go unseen.
TEST(BadProfileBytes, AZeroByteAfterTheJsonIsRefused) {
  using namespace std::string_literals;
  // The s suffix makes a std::string that knows its length, so the zero byte does not cut the
  // literal short. The 23 bytes before it are a complete, valid profile, which puts the zero at
  // offset 23: offsets count from 0, while lines and columns count from 1. A reader that stopped
  // there would accept the text and never see the bad registry member.
  EXPECT_EQ(LoadProfile("{\"kernel\": {\"6.14\": 1}}\0{\"registry\": 5}"s),
            "a zero byte at offset 23 (a profile is JSON text)");
  EXPECT_EQ(LoadProfile("\0"s), "a zero byte at offset 0 (a profile is JSON text)");
}

}  // namespace
