// SPDX-License-Identifier: MIT
// A profile machine written back with QoSetupCopyMachineProfile loads as the same machine.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine_test_support.h"

namespace {

using machine_test::LoadProfile;

// Loads a profile, dumps the machine in use as text, loads that dump and checks that the result
// matches, both as text and through the registry, kernel and host calls. Each load replaces the
// machine that later calls read, so the order of load, dump and read matters. CopyProfile copies a
// dump into a std::string and releases the dump's own reference.
std::string CopyProfile() {
  QoStringRef text = QoSetupCopyMachineProfile();
  EXPECT_NE(text, nullptr);
  std::string copy = machine_test::StringText(text);
  QoRelease(text);
  return copy;
}

// Two values sit at the ends of the 64-bit ranges: 18446744073709551615 is the largest unsigned
// integer and -9223372036854775808 the smallest signed one, so passing them through a double or
// the wrong sign would change them. cpu1 stands before cpu0, which the search check below depends
// on.
constexpr const char* kFullProfile = R"J({
  "kernel": {
    "6.2": "TivForge10,1",
    "6.14": 100000000,
    "6.24": 17179869184,
    "hw.cpufamily": 1463508716,
    "hw.packages": 1,
    "hw.cpufrequency": 2400000000,
    "hw.cpufrequency_max": 18446744073709551615,
    "machdep.cpu.core_count": {"error": 22},
    "hw.minus": -9223372036854775808,
    "hw.blob": {"parts": [{"hex": "00 01"}, {"strings": ["é"]}]}
  },
  "host_physical_cpus": {"error": 5},
  "registry": {
    "IOService:/": {
      "IOPlatformSerialNumber": "QX4HT7MK2PLV",
      "board-id": {"strings": ["Tiv-5C1E0B77D4A09F32"]},
      "platform-feature": {"hex": "0200000000000000"},
      "flag": true,
      "count": -2
    },
    "IODeviceTree:/cpus/cpu1": {"cpu-type": {"hex": "0106"}},
    "IODeviceTree:/cpus/cpu0": {"cpu-type": {"hex": "0107"}},
    "IODeviceTree:/memory": {
      "dimm-speeds": {"strings": ["1600 MHz", "1600 MHz"]},
      "slot-names": {"parts": [{"hex": "00000000"}, {"strings": ["DIMM0/BANK 0", "DIMM0/BANK 1"]}]},
      "reg": {"hex": ""}
    },
    "IODeviceTree:/options": {}
  },
  "device_facts": {"HWModelStr": "K418bZX", "marketing-name": "Tiv \"Forge\" (Late 2013)"},
  "host_uuid": "3f2504e0-4f89-11d3-9a0c-0305e82c3301"
})J";

TEST(ProfileRoundTrip, DumpLoadsAsTheSameMachine) {
  ASSERT_EQ(LoadProfile(kFullProfile), "");
  std::string first = CopyProfile();
  ASSERT_EQ(LoadProfile(first), "") << first;
  std::string second = CopyProfile();
  // Dump is compared with dump, not with kFullProfile, whose layout and UUID letter case differ
  // from what is written back.
  EXPECT_EQ(first, second);
  // The dump writes byte data as hex and the UUID in its canonical form.
  EXPECT_NE(first.find(R"("cpu-type": {
        "hex": "0106"
      })"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find(R"("host_uuid": "3F2504E0-4F89-11D3-9A0C-0305E82C3301")"),
            std::string::npos);
  // The listed order survives: the search still finds cpu1's value first.
  QoRegistryEntryRef cpus = QoRegistryEntryFromPath("IODeviceTree:/cpus");
  ASSERT_NE(cpus, nullptr);
  QoTypeRef cpu_type =
      QoRegistryEntrySearchProperty(cpus, "IODeviceTree", QoStringMakeConstant("cpu-type"));
  // cpu0 holds 0107, so getting 0106 shows that the entries were not sorted by name.
  EXPECT_EQ(machine_test::DataHex(cpu_type), "0106");
  QoRelease(cpu_type);
  QoRegistryEntryRelease(cpus);
  // Failures are kept as failures.
  machine_test::KernelRead cores = machine_test::ReadKernel("machdep.cpu.core_count", 4);
  EXPECT_EQ(cores.error, 22);
  int32_t words[12];
  // The profile gives host_physical_cpus as error 5, and the whole call returns that 5.
  EXPECT_EQ(QoHostBasicInfo(words), 5);
  machine_test::KernelRead blob = machine_test::ReadKernel("hw.blob", 8);
  ASSERT_EQ(blob.result, 0);
  // The parts are joined: 00 01 from the hex, then é as UTF-8 C3 A9, then the string's closing 00.
  // The buffer has 8 bytes, so only the first five are compared.
  EXPECT_EQ(std::vector<uint8_t>(blob.bytes.begin(), blob.bytes.begin() + 5),
            (std::vector<uint8_t>{0x00, 0x01, 0xC3, 0xA9, 0x00}));
}

TEST(ProfileRoundTrip, EmptyProfileStaysEmpty) {
  ASSERT_EQ(LoadProfile("{}"), "");
  std::string dump = CopyProfile();
  ASSERT_EQ(LoadProfile(dump), "") << dump;
  EXPECT_EQ(QoRegistryEntryFromPath("IOService:/"), nullptr);
  uint8_t uuid[16];
  // This call returns the error code itself, while the kernel reads report theirs through errno.
  EXPECT_EQ(QoHostUUIDBytes(uuid, 0, 0), ENOENT);
  // Loading the dump of an empty profile adds no entries or defaults, so a further dump gives the
  // same text.
  EXPECT_EQ(CopyProfile(), dump);
}

}  // namespace
