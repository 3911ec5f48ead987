// SPDX-License-Identifier: MIT
// The processor as the host machine names it: the processor's own name, its family code, its
// rated clock and its counts, over fake roots written the way each architecture's kernel
// writes proc/cpuinfo and sys/devices/system/cpu.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/cpu_family.h"
#include "host/host_answers.h"
#include "host/host_fixture.h"
#include "machine/host_linux/facts/cpu_family.h"
#include "machine/host_linux/facts/processor_brand.h"
#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/facts/processor_name.h"
#include "machine/host_linux/sources/cpu_list.h"
#include "quorvane.h"
#include "support/case_name.h"
#include "support/fixtures.h"

namespace {

using host_test::FakeRoot;
using host_test::Kernel;
using host_test::Property;

std::string Name() { return Property("IODeviceTree:/cpus/cpu0", "processor-name"); }
std::string Named(const std::string& name) { return "string:" + name; }

const std::string kCPU = "sys/devices/system/cpu/cpu";

void WriteKilohertz(const FakeRoot& root, int cpu, const char* file, int kilohertz) {
  root.Write(kCPU + std::to_string(cpu) + "/cpufreq/" + file, std::to_string(kilohertz) + "\n");
}

// A cpuinfo of x86 processors, one block each, all with the same brand.
std::string X86CPUInfo(const std::string& brand, int processors,
                       const char* vendor = "GenuineIntel", int family = 6, int model = 151) {
  std::string text;
  for (int cpu = 0; cpu < processors; ++cpu) {
    text += "processor\t: " + std::to_string(cpu) + "\nvendor_id\t: " + vendor +
            "\ncpu family\t: " + std::to_string(family) + "\nmodel\t\t: " + std::to_string(model) +
            "\nmodel name\t: " + brand + "\ncpu MHz\t\t: 2894.214\nflags\t\t: fpu vme\n\n";
  }
  return text;
}

// --- The processor's own name.

struct BrandCase {
  const char* brand;
  const char* name;
};

void PrintTo(const BrandCase& c, std::ostream* out) { *out << '"' << c.brand << '"'; }

class ProcessorNameTest : public ::testing::TestWithParam<BrandCase> {};

TEST_P(ProcessorNameTest, BrandTidiedAsUsersKnowIt) {
  FakeRoot root;
  root.Write("proc/cpuinfo", X86CPUInfo(GetParam().brand, 2));
  root.Use();
  EXPECT_EQ(Name(), Named(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Brands, ProcessorNameTest,
    ::testing::Values(
        BrandCase{"AMD EPYC 7451 24-Core Processor", "AMD EPYC 7451"},
        BrandCase{"12th Gen Intel(R) Core(TM) i7-12700H", "Intel Core i7-12700H"},
        BrandCase{"13th Gen Intel(R) Core(TM) i9-13900K", "Intel Core i9-13900K"},
        BrandCase{"Intel(R) Xeon(R) CPU X7550 @ 2.00GHz", "Intel Xeon X7550"},
        BrandCase{"Intel(R) Core(TM) Ultra 7 155H", "Intel Core Ultra 7 155H"},
        BrandCase{"Intel(R) Core(TM) i5 CPU       M 560  @ 2.67GHz", "Intel Core i5 M 560"},
        BrandCase{"Intel(R) Core(TM)2 Duo CPU     T7700  @ 2.40GHz", "Intel Core2 Duo T7700"},
        BrandCase{"Intel(R) Xeon(R) Platinum 8375C CPU @ 2.90GHz", "Intel Xeon Platinum 8375C"},
        BrandCase{"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel Xeon E5-2680 v4"},
        BrandCase{"Intel(R) Celeron(R) N4000 CPU @ 1.10GHz", "Intel Celeron N4000"},
        BrandCase{"AMD Ryzen 7 5800X 8-Core Processor", "AMD Ryzen 7 5800X"},
        BrandCase{"AMD Ryzen 5 PRO 4650U with Radeon Graphics", "AMD Ryzen 5 PRO 4650U"},
        BrandCase{"AMD Ryzen 7 7840U w/ Radeon  780M Graphics", "AMD Ryzen 7 7840U"},
        BrandCase{"AMD Ryzen Threadripper PRO 5995WX 64-Cores",
                  "AMD Ryzen Threadripper PRO 5995WX"},
        BrandCase{"Quad-Core AMD Opteron(tm) Processor 2376", "Quad-Core AMD Opteron 2376"},
        BrandCase{"AMD Athlon(tm) II X2 250 Processor", "AMD Athlon II X2 250"},
        BrandCase{"Hygon C86 7185 32-core Processor", "Hygon C86 7185"},
        BrandCase{"AMD EPYC", "AMD EPYC"},
        // Other makers' brands keep their words; only the marks and the speed go.
        BrandCase{"QEMU Virtual CPU version 2.5+", "QEMU Virtual CPU version 2.5+"},
        BrandCase{"VIA Nano processor U2250@1.6+GHz", "VIA Nano processor U2250"}),
    [](const ::testing::TestParamInfo<BrandCase>& info) {
      return qvn_test::CaseName(info.param.brand);
    });

// Arm kernels give each processor's implementer and part; a chip may hold several core types.
struct ArmCore {
  int cpu;
  const char* implementer;
  const char* part;
  int max_khz;  // cpufreq maximum; 0: none
};

void BuildArm(const FakeRoot& root, const std::vector<ArmCore>& cores) {
  std::string cpuinfo;
  for (const ArmCore& core : cores) {
    cpuinfo += "processor\t: " + std::to_string(core.cpu) +
               "\nBogoMIPS\t: 38.40\nFeatures\t: fp asimd\nCPU implementer\t: " + core.implementer +
               "\nCPU architecture: 8\nCPU variant\t: 0x1\nCPU part\t: " + core.part +
               "\nCPU revision\t: 1\n\n";
    if (core.max_khz != 0) WriteKilohertz(root, core.cpu, "cpuinfo_max_freq", core.max_khz);
  }
  root.Write("proc/cpuinfo", cpuinfo);
}

TEST(HostProcessor, ArmNamesItsCoreTypesFastestFirst) {
  struct ArmCase {
    const char* what;
    std::vector<ArmCore> cores;
    const char* name;
    long long rated_hz;
  };
  const ArmCase cases[] = {
      {"one core type",
       {{0, "0x41", "0xd08", 1800000}, {1, "0x41", "0xd08", 1800000}},
       "Arm Cortex-A72",
       1800000000},
      // cpu0 is one of the slowest cores: the rated clock is the fastest core's.
      {"three core types",
       {{0, "0x41", "0xd05", 1800000},
        {1, "0x41", "0xd05", 1800000},
        {2, "0x41", "0xd41", 2400000},
        {3, "0x41", "0xd41", 2400000},
        {4, "0x41", "0xd44", 2840000}},
       "Arm Cortex-X1 + A78 + A55",
       2840000000},
      {"server cores", {{0, "0x41", "0xd0c", 3000000}}, "Arm Neoverse N1", 3000000000},
      {"a design the table does not know", {{0, "0x51", "0xfff", 0}}, "Qualcomm", -1},
  };
  for (const ArmCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    BuildArm(root, c.cores);
    root.Use();
    EXPECT_EQ(Name(), Named(c.name));
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency_max", 8), c.rated_hz);
  }
}

TEST(HostProcessor, RiscVNamedByItsMicroarchitecture) {
  {
    FakeRoot root;
    root.Write("proc/cpuinfo",
               "processor\t: 0\nhart\t\t: 1\nisa\t\t: rv64imafdc_zicsr\nmmu\t\t: sv39\n"
               "uarch\t\t: sifive,u74-mc\nmvendorid\t: 0x489\n\nprocessor\t: 1\n");
    root.Use();
    EXPECT_EQ(Name(), Named("SiFive U74-MC"));
  }
  // Without "uarch", cpu0's own device-tree node names it (the tree's cpu@0 may be another
  // core, such as a disabled monitor core).
  FakeRoot root;
  root.Write("proc/cpuinfo", "processor\t: 0\nhart\t\t: 1\nisa\t\t: rv64imafdc\n\n");
  root.Write(kCPU + "0/of_node/compatible", std::string("thead,c910\0riscv\0", 17));
  root.Write("proc/device-tree/cpus/cpu@0/compatible", std::string("sifive,s7\0riscv\0", 16));
  root.Use();
  EXPECT_EQ(Name(), Named("T-Head C910"));
  EXPECT_NE(Kernel("hw.cpufamily", 4), "errno 2");
}

// POWER, s390 and LoongArch state their rated clock in cpuinfo; it wins over cpufreq's boost.
TEST(HostProcessor, OtherArchitecturesNameAndRateFromCPUInfo) {
  struct ArchitectureCase {
    const char* what;
    std::string cpuinfo;
    const char* name;
    long long rated_hz;
  };
  const ArchitectureCase cases[] = {
      {"POWER",
       "processor\t: 0\ncpu\t\t: POWER9 (raw), altivec supported\nclock\t\t: 2750.000000MHz\n"
       "revision\t: 2.2 (pvr 004e 1202)\n\nprocessor\t: 1\n",
       "POWER9", 2750000000},
      {"PowerPC",
       "processor\t: 0\ncpu\t\t: 7447A, altivec supported\nclock\t\t: 1666.666000MHz\n\n",
       "PowerPC 7447A", 1666000000},
      // s390's clock is in the per-processor blocks after the machine's own; 5.2 GHz is kept
      // whole in the 64-bit variable.
      {"s390",
       "vendor_id       : IBM/S390\n# processors    : 2\nbogomips per cpu: 3241.00\n"
       "processor 0: version = 00,  identification = 0A1B2C,  machine = 8561\n"
       "processor 1: version = 00,  identification = 0A1B2C,  machine = 8561\n\n"
       "cpu number      : 0\ncpu MHz dynamic : 5200\ncpu MHz static  : 5200\n\n"
       "cpu number      : 1\ncpu MHz dynamic : 5200\ncpu MHz static  : 5200\n\n",
       "IBM z15", 5200000000},
      {"LoongArch",
       "system type\t\t: generic-loongson-machine\n\nprocessor\t\t: 0\npackage\t\t\t: 0\n"
       "CPU Family\t\t: Loongson-64bit\nModel Name\t\t: Loongson-3A5000\nCPU MHz\t\t\t: "
       "2500.00\n\n",
       "Loongson-3A5000", 2500000000},
  };
  for (const ArchitectureCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    root.Write("proc/cpuinfo", c.cpuinfo);
    WriteKilohertz(root, 0, "cpuinfo_max_freq", 3800000);
    root.Use();
    EXPECT_EQ(Name(), Named(c.name));
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency_max", 8), c.rated_hz);
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency", 8), c.rated_hz);
    EXPECT_NE(Kernel("hw.cpufamily", 4), "errno 2");
  }
}

// --- The rated clock.

TEST(HostProcessor, RatedClockNeverTheTurboNorTheMoment) {
  struct ClockCase {
    const char* what;
    std::string brand;
    std::vector<std::pair<int, std::pair<const char*, int>>> files;  // cpu, (file, value)
    long long rated_hz;
  };
  const ClockCase cases[] = {
      {"brand speed over the turbo maximum",
       "Intel(R) Core(TM) i7-1165G7 @ 2.80GHz",
       {{0, {"cpufreq/cpuinfo_max_freq", 4700000}}},
       2800000000},
      // A hybrid chip: the fastest cores' base, which cpu0 need not have.
      {"highest base frequency",
       "12th Gen Intel(R) Core(TM) i7-12700H",
       {{0, {"cpufreq/base_frequency", 1700000}},
        {0, {"cpufreq/cpuinfo_max_freq", 3500000}},
        {4, {"cpufreq/base_frequency", 2300000}},
        {4, {"cpufreq/cpuinfo_max_freq", 4700000}}},
       2300000000},
      // amd-pstate's maximum is the boost; ACPI's nominal frequency (MHz) is the rated clock.
      {"ACPI nominal frequency",
       "AMD Ryzen 9 7950X 16-Core Processor",
       {{0, {"cpufreq/cpuinfo_max_freq", 5881000}}, {0, {"acpi_cppc/nominal_freq", 4500}}},
       4500000000},
      // acpi-cpufreq without boost states P0, the rated clock, as its maximum.
      {"maximum of any processor",
       "AMD EPYC 7451 24-Core Processor",
       {{0, {"cpufreq/cpuinfo_max_freq", 2300000}}, {1, {"cpufreq/cpuinfo_max_freq", 2300000}}},
       2300000000},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    root.Write("proc/cpuinfo", X86CPUInfo(c.brand, 2));
    for (const auto& [cpu, file] : c.files) {
      root.Write(kCPU + std::to_string(cpu) + "/" + file.first, std::to_string(file.second) + "\n");
    }
    root.Use();
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency_max", 8), c.rated_hz);
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency", 8), c.rated_hz);
  }
}

// Each processor's cpufreq folder is a link to a policy of sys/devices/system/cpu/cpufreq:
// the per-processor files are tried unless that folder exists and holds no policy (a virtual
// machine without a frequency driver), and the folder's other entries do not count as one.
TEST(HostProcessor, CPUFreqFilesAreTriedWhereAPolicyCanHoldThem) {
  struct PolicyCase {
    const char* what;
    std::vector<std::string> entries;  // below cpu/cpufreq; "-" for no such folder
    long long rated_hz;
  };
  const PolicyCase cases[] = {
      {"no policy folder", {"-"}, 2300000000},
      {"a policy", {"policy4/scaling_driver", "boost"}, 2300000000},
      {"no policy", {"boost"}, -1},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    root.Write("proc/cpuinfo", X86CPUInfo("12th Gen Intel(R) Core(TM) i7-12700H", 2));
    root.Write(kCPU + std::string("4/cpufreq/base_frequency"), "2300000\n");
    for (const std::string& entry : c.entries) {
      if (entry != "-") root.Write("sys/devices/system/cpu/cpufreq/" + entry, "1\n");
    }
    root.Use();
    EXPECT_EQ(host_test::ReadUnsigned("hw.cpufrequency_max", 8), c.rated_hz);
  }
}

TEST(HostProcessor, MomentaryClockOnlyWhereNothingRatesTheProcessor) {
  FakeRoot root;
  root.Write("proc/cpuinfo", X86CPUInfo("AMD EPYC", 2, "AuthenticAMD", 25, 1));
  root.Use();
  EXPECT_EQ(Kernel("hw.cpufrequency", 8), "2894000000");
  EXPECT_EQ(Kernel("hw.cpufrequency_max", 8), "errno 2");
}

// The library shows the rated clock and, where its kind table has no row, the name.
TEST(HostProcessor, LibraryDescribesTheRatedClockAndTheName) {
  struct DescriptionCase {
    const char* what;
    void (*build)(const FakeRoot&);
    const char* description;
  };
  const DescriptionCase cases[] = {
      {"i7 at 2.8 GHz that turbos to 4.7",
       [](const FakeRoot& root) {
         root.Write("proc/cpuinfo", X86CPUInfo("Intel(R) Core(TM) i7-7600U CPU @ 2.80GHz", 4));
         for (int cpu = 0; cpu < 4; ++cpu) root.AddCPU(cpu, 0, cpu % 2);
         WriteKilohertz(root, 0, "cpuinfo_max_freq", 4700000);
       },
       "2.8 GHz Dual-Core Intel Core i7"},
      {"two EPYC 7451",
       [](const FakeRoot& root) {
         root.Write("proc/cpuinfo",
                    X86CPUInfo("AMD EPYC 7451 24-Core Processor", 2, "AuthenticAMD", 23, 1));
         root.AddCPU(0, 0, 0);
         root.AddCPU(1, 1, 0);
         WriteKilohertz(root, 0, "cpuinfo_max_freq", 2300000);
       },
       "2 x 2.3 GHz AMD EPYC 7451"},
      {"two Xeon X7550",
       [](const FakeRoot& root) {
         root.Write("proc/cpuinfo", X86CPUInfo("Intel(R) Xeon(R) CPU X7550 @ 2.00GHz", 2));
         root.AddCPU(0, 0, 0);
         root.AddCPU(1, 1, 0);
       },
       // The kind table has a row for a two-core Xeon: the row's kind stands.
       "2 x 2 GHz Dual-Core Intel Xeon"},
      {"Xeon X7550 with eight cores",
       [](const FakeRoot& root) {
         root.Write("proc/cpuinfo", X86CPUInfo("Intel(R) Xeon(R) CPU X7550 @ 2.00GHz", 2));
         for (int cpu = 0; cpu < 16; ++cpu) root.AddCPU(cpu, cpu / 8, cpu % 8);
       },
       "2 x 2 GHz Intel Xeon X7550"},
  };
  qvn_test::UseShippedBundle();
  QoSetupSetPreferredLanguages("en");
  QoSetupSetCurrentLocale("en_US");
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    c.build(root);
    root.Use();
    EXPECT_EQ(qvn_test::Take(QVN_CopyCurrentCPUDescription()), c.description);
  }
  QoSetupUseHostMachine(nullptr);
}

// --- Family codes.

TEST(HostProcessor, FamilyCodeFollowsTheDesign) {
  auto family_of = [](const std::string& cpuinfo) {
    FakeRoot root;
    root.Write("proc/cpuinfo", cpuinfo);
    root.Use();
    return Kernel("hw.cpufamily", 4);
  };
  const std::string skylake =
      family_of(X86CPUInfo("Intel(R) Core(TM) i7-6700K", 2, "GenuineIntel", 6, 94));
  EXPECT_NE(skylake, "errno 2");
  EXPECT_EQ(family_of(X86CPUInfo("Intel(R) Core(TM) i5-6600", 4, "GenuineIntel", 6, 94)), skylake)
      << "same design, other brand";
  EXPECT_NE(family_of(X86CPUInfo("Intel(R) Core(TM) i7-8700K", 2, "GenuineIntel", 6, 158)),
            skylake);
  EXPECT_NE(family_of(X86CPUInfo("AMD Athlon", 2, "AuthenticAMD", 6, 94)), skylake)
      << "another vendor's family 6";
}

TEST(HostProcessor, FamilyCodeIsNeverAReservedOne) {
  using qo::machine::FamilyCode;
  using qo::machine::UsableFamilyCode;
  // The platform's reserved codes are the library's special families.
  ASSERT_EQ(std::set<uint32_t>(std::begin(qo::machine::kReservedFamilyCodes),
                               std::end(qo::machine::kReservedFamilyCodes)),
            std::set<uint32_t>(qvn::frame::kSpecialCPUFamilies.begin(),
                               qvn::frame::kSpecialCPUFamilies.end()));
  for (uint32_t code : qvn::frame::kSpecialCPUFamilies) {
    EXPECT_FALSE(qvn::frame::IsSpecialCPUFamily(UsableFamilyCode(code))) << std::hex << code;
  }
  EXPECT_NE(UsableFamilyCode(0), 0u);
  EXPECT_EQ(UsableFamilyCode(0x12345678u), 0x12345678u);
  for (int family = 0; family < 256; ++family) {
    for (int model = 0; model < 256; ++model) {
      for (const char* vendor : {"GenuineIntel", "AuthenticAMD"}) {
        uint32_t code = FamilyCode("x86 " + std::string(vendor) + " " + std::to_string(family) +
                                   " " + std::to_string(model));
        ASSERT_FALSE(qvn::frame::IsSpecialCPUFamily(code) || code == 0);
      }
    }
  }
}

// --- Counts.

TEST(HostProcessor, CountsAsLscpuCountsThem) {
  struct CountCase {
    const char* what;
    void (*build)(const FakeRoot&);
    const char* packages;
    const char* cores;
    const char* logical;
  };
  const CountCase cases[] = {
      // Four threads a core, one core a package, no package ids (a POWER partition).
      {"four-thread cores",
       [](const FakeRoot& root) {
         for (int cpu = 0; cpu < 16; ++cpu) {
           std::string topology = kCPU + std::to_string(cpu) + "/topology/";
           std::string group = std::to_string(cpu / 4 * 4) + "-" + std::to_string(cpu / 4 * 4 + 3);
           root.Write(topology + "core_siblings_list", group + "\n");
           root.Write(topology + "thread_siblings_list", group + "\n");
           root.Write(topology + "physical_package_id", "-1\n");
         }
         root.Write("sys/devices/system/cpu/online", "0-15\n");
       },
       "4", "4", "16"},
      // A phone chip's clusters are numbered as packages; the device tree shows it is one chip.
      {"phone chip",
       [](const FakeRoot& root) {
         const char* clusters[] = {"0-2", "0-2", "0-2", "3-6", "3-6", "3-6", "3-6", "7"};
         for (int cpu = 0; cpu < 8; ++cpu) {
           std::string folder = kCPU + std::to_string(cpu) + "/";
           root.Write(folder + "topology/package_cpus_list", std::string(clusters[cpu]) + "\n");
           root.Write(folder + "topology/core_cpus_list", std::to_string(cpu) + "\n");
           root.Write(folder + "of_node/compatible", std::string("arm,cortex-a510\0", 16));
         }
         root.Write("sys/devices/system/cpu/online", "0-7\n");
       },
       "1", "8", "8"},
      // The same lists on a server the firmware tables describe: real sockets.
      {"two-socket server",
       [](const FakeRoot& root) {
         for (int cpu = 0; cpu < 8; ++cpu) {
           std::string topology = kCPU + std::to_string(cpu) + "/topology/";
           root.Write(topology + "package_cpus_list", cpu < 4 ? "0-3\n" : "4-7\n");
           root.Write(topology + "core_cpus_list", std::to_string(cpu) + "\n");
         }
         root.Write("sys/devices/system/cpu/online", "0-5,7\n");
       },
       "2", "8", "7"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeRoot root;
    c.build(root);
    root.Use();
    EXPECT_EQ(Kernel("hw.packages", 4), c.packages);
    EXPECT_EQ(Kernel("machdep.cpu.core_count", 4), c.cores);
    EXPECT_EQ(Kernel("hw.logicalcpu", 4), c.logical);
  }
}

// Sibling lists are read as ranges: a list that repeats the whole range hundreds of times is
// one range, and one that names processors past the kernel's limit is not trusted.
TEST(HostProcessor, HostileSiblingListsAreRangesNotElements) {
  std::string whole_range, past_limit;
  for (int i = 0; i < 512; ++i) {
    whole_range += (i == 0 ? "" : ",") + std::string("0-8191");
    past_limit += (i == 0 ? "" : ",") + std::string("0-65535");
  }
  FakeRoot root;
  for (int cpu = 0; cpu < 20; ++cpu) {
    std::string topology = kCPU + std::to_string(cpu) + "/topology/";
    root.Write(topology + "package_cpus_list", whole_range + "\n");
    root.Write(topology + "core_cpus_list", past_limit + "\n");
    root.Write(topology + "physical_package_id", "0\n");
    root.Write(topology + "core_id", std::to_string(cpu % 10) + "\n");
  }
  root.Write("sys/devices/system/cpu/online", whole_range + "\n");
  root.Use();
  EXPECT_EQ(Kernel("hw.packages", 4), "1");
  EXPECT_EQ(Kernel("machdep.cpu.core_count", 4), "10") << "ids, not the untrusted list";
  EXPECT_EQ(Kernel("hw.logicalcpu", 4), "8192");
}

TEST(HostProcessor, CPUListsParseAsSetsOfProcessors) {
  using qo::machine::CPUSet;
  struct ListCase {
    const char* text;
    long long count;  // -1: not a list
  };
  const ListCase cases[] = {
      {"0-3,8-11\n", 8}, {"0", 1}, {"0-3,2-5,5", 6}, {"3,2,1,0", 4}, {"8191", 1}, {"8192", -1},
      {"3-1", -1},       {"", -1}, {"0-", -1},       {"1,,2", -1},   {"a-b", -1}, {"-1", -1},
  };
  for (const ListCase& c : cases) {
    std::optional<CPUSet> set = CPUSet::Parse(c.text);
    EXPECT_EQ(set ? static_cast<long long>(set->Count()) : -1, c.count) << '"' << c.text << '"';
  }
  std::optional<CPUSet> set = CPUSet::Parse("0-3,8-11");
  ASSERT_TRUE(set);
  for (uint32_t cpu : {0u, 3u, 8u, 11u}) EXPECT_TRUE(set->Contains(cpu)) << cpu;
  for (uint32_t cpu : {4u, 7u, 12u, 8191u}) EXPECT_FALSE(set->Contains(cpu)) << cpu;
  set->Add(*CPUSet::Parse("4-7"));
  EXPECT_EQ(set->Count(), 12u);
  EXPECT_TRUE(set->Contains(5));
}

// --- What is read when.

TEST(HostProcessor, ProcessorFactsReadOncePerHostMachineCountsAfresh) {
  FakeRoot root;
  root.Write("proc/cpuinfo",
             X86CPUInfo("AMD EPYC 7451 24-Core Processor", 2, "AuthenticAMD", 23, 1));
  root.Write("sys/devices/system/cpu/online", "0-1\n");
  root.Use();
  EXPECT_EQ(Name(), Named("AMD EPYC 7451"));
  const std::string family = Kernel("hw.cpufamily", 4);
  root.Write("proc/cpuinfo",
             X86CPUInfo("AMD EPYC 7763 64-Core Processor", 2, "AuthenticAMD", 25, 1));
  root.Write("sys/devices/system/cpu/online", "0-3\n");
  EXPECT_EQ(Name(), Named("AMD EPYC 7451")) << "the processor does not change while running";
  EXPECT_EQ(Kernel("hw.cpufamily", 4), family);
  EXPECT_EQ(Kernel("hw.logicalcpu", 4), "4") << "processors come and go";
  root.Use();
  EXPECT_EQ(Name(), Named("AMD EPYC 7763"));
  EXPECT_NE(Kernel("hw.cpufamily", 4), family);
}

// Only the first processor's block is taken where no fact needs more: a cpuinfo cut inside
// the second block still gives every fact (the cap is lowered to just past the first block).
TEST(HostProcessor, FirstProcessorBlockSuffices) {
  const std::string cpuinfo =
      X86CPUInfo("AMD EPYC 7451 24-Core Processor", 64, "AuthenticAMD", 23, 1);
  FakeRoot root;
  root.Write("proc/cpuinfo", cpuinfo);
  QoSetupLimitFileReads(kQoFileCPUInfo, cpuinfo.find("\n\n") + 30);
  root.Use();
  EXPECT_EQ(Name(), Named("AMD EPYC 7451"));
  EXPECT_NE(Kernel("hw.cpufamily", 4), "errno 2");
  EXPECT_EQ(Kernel("hw.cpufrequency", 8), "2894000000");
  QoSetupLimitFileReads(kQoFileCPUInfo, 0);
  QoSetupUseHostMachine(nullptr);
}

// Without cpuinfo nothing names the processor, but it still has a family: a fixed code that is
// none of the reserved ones, so the memory line keeps its module speeds.
TEST(HostProcessor, WithoutCPUInfoNothingIsNamed) {
  FakeRoot root;
  root.AddCPU(0, 0, 0);
  root.Use();
  EXPECT_EQ(Name(), "none");
  const std::string family = Kernel("hw.cpufamily", 4);
  EXPECT_EQ(family.rfind("errno", 0), std::string::npos) << family;
  EXPECT_EQ(Kernel("hw.logicalcpu", 4), "errno 2");
}

}  // namespace
