// SPDX-License-Identifier: MIT
// Processors of the long tail, on fake roots written the way their kernels write
// proc/cpuinfo: 32-bit Arm (both the older layout with the core type after the numbered
// processors and the per-core layout), SPARC, and a processor nothing identifies.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/cpu_family.h"
#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "quorvane.h"
#include "support/fixtures.h"

namespace {

using host_test::FakeRoot;
using host_test::Kernel;
using host_test::Property;

// Builds cpuinfo texts in three layouts, puts each under a fresh fake root and compares the
// answers read back: name, rated clock, family code and description. The builders return plain
// strings, so both tests can feed them through the same steps of write, Use() and query. All files
// must be in place before Use(), because the processor's facts are read once per host machine. The
// host machine, languages and locale are process-wide, so the fixture sets and resets them around
// each test.
std::string Name() { return Property("IODeviceTree:/cpus/cpu0", "processor-name"); }

// The file holds kilohertz while the expected clocks are in hertz: 1700000 here is read back as
// 1700000000.
void WriteMaxKilohertz(const FakeRoot& root, int cpu, int kilohertz) {
  root.Write("sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/cpuinfo_max_freq",
             std::to_string(kilohertz) + "\n");
}

// An older 32-bit Arm kernel: the processor line first, the numbered processors, then the
// core type once for all of them.
std::string OlderArmCPUInfo(int processors, const char* part) {
  // This capitalised line gives only the architecture, so the expected "Arm Cortex-A15" has to
  // come from the implementer and part further down.
  std::string text = "Processor\t: ARMv7 Processor rev 3 (v7l)\n";
  for (int cpu = 0; cpu < processors; ++cpu) {
    // The blank line ends each processor's block, which leaves the core type outside the first
    // block. A reader that stopped there would find no implementer or part.
    text += "processor\t: " + std::to_string(cpu) + "\nBogoMIPS\t: 38.40\n\n";
  }
  return text +
         "Features\t: swp half thumb fastmult vfp edsp neon vfpv3 tls vfpv4 idiva idivt\n"
         "CPU implementer\t: 0x41\nCPU architecture: 7\nCPU variant\t: 0x2\nCPU part\t: " +
         part +
         "\nCPU revision\t: 3\n\nHardware\t: Halvern Board (Flattened Device Tree)\n"
         "Revision\t: 0000\nSerial\t\t: 0000000000000000\n";
}

// A later 32-bit Arm kernel: every processor's block names its core type.
std::string PerCoreArmCPUInfo(const std::vector<const char*>& parts) {
  std::string text;
  for (size_t cpu = 0; cpu < parts.size(); ++cpu) {
    // The position in parts is the processor number, so it must agree with the numbers in max_khz.
    // The model name is the same for every core type; only the part tells them apart.
    text += "processor\t: " + std::to_string(cpu) +
            "\nmodel name\t: ARMv7 Processor rev 3 (v7l)\nBogoMIPS\t: 48.00\n"
            "Features\t: half thumb fastmult vfp edsp neon vfpv3 tls vfpv4 idiva idivt\n"
            "CPU implementer\t: 0x41\nCPU architecture: 7\nCPU variant\t: 0x0\nCPU part\t: " +
            parts[cpu] + "\nCPU revision\t: 3\n\n";
  }
  return text + "Hardware\t: Halvern Board\nRevision\t: 0000\n";
}

// clock_hex is bare hexadecimal hertz without a 0x prefix: 0000000017d78400 is 400000000. Null
// leaves the clock lines out. The fpu line stays the same whatever cpu is, so a name must not be
// taken from it.
std::string SparcCPUInfo(const char* cpu, const char* type, const char* clock_hex) {
  std::string text = std::string("cpu\t\t: ") + cpu +
                     "\nfpu\t\t: UltraSparc II integrated FPU\npromlib\t\t: Version 3 Revision 14\n"
                     "prom\t\t: 3.14.0\ntype\t\t: " +
                     type +
                     "\nncpus probed\t: 2\nncpus active\t: 2\nD$ parity tl1\t: 0\n"
                     "I$ parity tl1\t: 0\n";
  if (clock_hex != nullptr) {
    text += std::string("Cpu0ClkTck\t: ") + clock_hex + "\nCpu1ClkTck\t: " + clock_hex + "\n";
  }
  return text + "MMU Type\t: Spitfire\n";
}

struct RareCase {
  const char* what;
  std::string cpuinfo;
  // Pairs of processor number and kilohertz. A processor not listed gets no cpufreq file, and an
  // empty list writes none.
  std::vector<std::pair<int, int>> max_khz;  // cpufreq maximum of some processors
  const char* name;
  long long rated_hz;  // -1: none
  const char* description;
};

class HostRareProcessor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The descriptions are compared as exact English text with a decimal point, as in "1.7 GHz",
    // so bundle, language and locale are fixed first.
    qvn_test::UseShippedBundle();
    QoSetupSetPreferredLanguages("en");
    QoSetupSetCurrentLocale("en_US");
  }
  void TearDown() override {
    // The test body's FakeRoot objects are already destroyed here, so the host machine must not
    // stay set to one of them for later tests.
    QoSetupUseHostMachine(nullptr);
    QoSetupSetPreferredLanguages(nullptr);
    QoSetupSetCurrentLocale(nullptr);
  }
};

TEST_F(HostRareProcessor, NamedAndClockedFromTheirCPUInfo) {
  // In the big.LITTLE case processors 0 and 1 are A7 at 1400000 kHz and 2 and 3 are A15 at
  // 2000000. The faster type is named first despite its higher numbers, and its maximum gives
  // 2000000000.
  const RareCase cases[] = {
      {"older 32-bit Arm, Cortex-A15 at 1.7 GHz",
       OlderArmCPUInfo(2, "0xc0f"),
       {{0, 1700000}, {1, 1700000}},
       "Arm Cortex-A15",
       1700000000,
       "1.7 GHz Arm Cortex-A15"},
      {"older 32-bit Arm, Cortex-A7, the fastest processor not the first",
       OlderArmCPUInfo(4, "0xc07"),
       {{0, 900000}, {3, 1200000}},
       "Arm Cortex-A7",
       1200000000,
       "1.2 GHz Arm Cortex-A7"},
      {"older 32-bit Arm without cpufreq",
       OlderArmCPUInfo(1, "0xc09"),
       {},
       "Arm Cortex-A9",
       -1,
       "Arm Cortex-A9"},
      {"per-core 32-bit Arm, big.LITTLE",
       PerCoreArmCPUInfo({"0xc07", "0xc07", "0xc0f", "0xc0f"}),
       {{0, 1400000}, {1, 1400000}, {2, 2000000}, {3, 2000000}},
       "Arm Cortex-A15 + A7",
       2000000000,
       "2 GHz Arm Cortex-A15 + A7"},
      {"per-core 32-bit Arm, one type",
       PerCoreArmCPUInfo({"0xc0d", "0xc0d"}),
       {{0, 1800000}},
       "Arm Cortex-A12",
       1800000000,
       "1.8 GHz Arm Cortex-A12"},
      {"SPARC sun4u at 400 MHz",
       SparcCPUInfo("TI UltraSparc II  (BlackBird)", "sun4u", "0000000017d78400"),
       {},
       "UltraSparc II",
       400000000,
       "400 MHz UltraSparc II"},
      {"SPARC sun4v, seller's word and code name dropped",
       SparcCPUInfo("Sun UltraSparc T2 (Niagara2)", "sun4v", "0000000047868c00"),
       {},
       "UltraSparc T2",
       1200000000,
       "1.2 GHz UltraSparc T2"},
      {"SPARC without a clock",
       SparcCPUInfo("TI UltraSparc IIi (Sabre)", "sun4u", nullptr),
       {},
       "UltraSparc IIi",
       -1,
       "UltraSparc IIi"},
      {"SPARC clock that is not hexadecimal",
       SparcCPUInfo("Fujitsu SPARC64-VII", "sun4u", "fast"),
       {},
       "Fujitsu SPARC64-VII",
       -1,
       "Fujitsu SPARC64-VII"},
  };
  for (const RareCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new root for each case keeps one case's cpufreq files from giving a clock to the next,
    // which may expect -1.
    FakeRoot root;
    root.Write("proc/cpuinfo", c.cpuinfo);
    for (const auto& [cpu, khz] : c.max_khz) WriteMaxKilohertz(root, cpu, khz);
    root.Use();
    EXPECT_EQ(Name(), std::string("string:") + c.name);
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency_max", 8), c.rated_hz);
    EXPECT_EQ(qvn_test::Take(QVN_CopyCurrentCPUDescription()), c.description);
  }
}

// SPARC is not POWER: its family code is its own, and a processor nothing identifies has one
// fixed code that is neither any architecture's code nor a reserved one.
TEST_F(HostRareProcessor, FamilyCodesOfRareProcessorsAreTheirOwn) {
  // Codes are compared as the text Kernel returns, and a failed query is text too, such as "errno
  // 2".
  auto family_of = [](const std::string& cpuinfo) {
    FakeRoot root;
    root.Write("proc/cpuinfo", cpuinfo);
    root.Use();
    return Kernel("hw.cpufamily", 4);
  };
  const std::string sparc =
      family_of(SparcCPUInfo("TI UltraSparc II  (BlackBird)", "sun4u", "0000000017d78400"));
  // POWER and SPARC both name the processor on a "cpu" line, so that key alone cannot decide the
  // architecture.
  const std::string power =
      family_of("processor\t: 0\ncpu\t\t: POWER9 (raw), altivec supported\nclock\t\t: 2750MHz\n\n");
  const std::string nothing = family_of("processor\t: 0\nBogoMIPS\t: 100.00\n\n");
  const std::string arm32 = family_of(OlderArmCPUInfo(2, "0xc0f"));
  const std::string arm32_per_core = family_of(PerCoreArmCPUInfo({"0xc0f", "0xc0f"}));
  // The set drops duplicates, so two processors sharing a code would leave fewer than four
  // entries.
  const std::set<std::string> codes = {sparc, power, nothing, arm32};
  EXPECT_EQ(codes.size(), 4u) << sparc << " " << power << " " << nothing << " " << arm32;
  EXPECT_EQ(arm32, arm32_per_core) << "one design, one code, in either layout";
  for (uint32_t special : qvn::frame::kSpecialCPUFamilies) {
    EXPECT_NE(nothing, std::to_string(special));
  }
  // An error text would also count as a distinct entry in the set, so it is ruled out separately.
  EXPECT_NE(nothing, "errno 2");
  EXPECT_NE(nothing, "0");
  // The same text under a second root must give the same code, so the code cannot depend on the
  // root.
  FakeRoot unnamed;
  unnamed.Write("proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 100.00\n\n");
  unnamed.Use();
  EXPECT_EQ(Name(), "none") << "nothing names it";
  EXPECT_EQ(Kernel("hw.cpufamily", 4), nothing) << "one fixed code";
}

}  // namespace
