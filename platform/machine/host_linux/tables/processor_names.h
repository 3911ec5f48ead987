// SPDX-License-Identifier: MIT
// The names makers give their processors, by the codes kernels state instead of a brand
// string: Arm's MIDR implementer and part, the device tree's compatible vendor (RISC-V) and
// the s390 machine type.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_PROCESSOR_NAMES_H
#define QO_MACHINE_HOST_LINUX_TABLES_PROCESSOR_NAMES_H

#include <cstdint>

namespace qo::machine::tables {

// One Arm design: the name is `series` followed by `model` ("Arm Cortex-" "A72"); the cores of
// one chip that share a series are named once with their models joined.
struct ArmPart {
  // The MIDR's 8-bit implementer code. It has to be matched together with `part`, since makers
  // number their parts independently: 0xd01 is a Cortex-A32 under 0x41 but a TaiShan v110 under
  // 0x48.
  uint32_t implementer;
  // The MIDR's 12-bit part number, hence three hex digits.
  uint32_t part;
  // Ends with its own separator, a hyphen or a space, so that `model` can be appended directly:
  // "Arm Neoverse " and "N1" give "Arm Neoverse N1".
  const char* series;
  const char* model;
};

// Each implementer and part pair appears once. The rows are grouped by maker and not sorted
// throughout (Qualcomm's 0x001 follows 0xc00), so a binary search would miss entries.
inline constexpr ArmPart kArmParts[] = {
    // Arm
    {0x41, 0xc05, "Arm Cortex-", "A5"},
    {0x41, 0xc07, "Arm Cortex-", "A7"},
    {0x41, 0xc08, "Arm Cortex-", "A8"},
    {0x41, 0xc09, "Arm Cortex-", "A9"},
    {0x41, 0xc0d, "Arm Cortex-", "A12"},
    {0x41, 0xc0e, "Arm Cortex-", "A17"},
    {0x41, 0xc0f, "Arm Cortex-", "A15"},
    {0x41, 0xd01, "Arm Cortex-", "A32"},
    {0x41, 0xd03, "Arm Cortex-", "A53"},
    {0x41, 0xd04, "Arm Cortex-", "A35"},
    {0x41, 0xd05, "Arm Cortex-", "A55"},
    {0x41, 0xd06, "Arm Cortex-", "A65"},
    {0x41, 0xd07, "Arm Cortex-", "A57"},
    {0x41, 0xd08, "Arm Cortex-", "A72"},
    {0x41, 0xd09, "Arm Cortex-", "A73"},
    {0x41, 0xd0a, "Arm Cortex-", "A75"},
    {0x41, 0xd0b, "Arm Cortex-", "A76"},
    {0x41, 0xd0c, "Arm Neoverse ", "N1"},
    {0x41, 0xd0d, "Arm Cortex-", "A77"},
    {0x41, 0xd0e, "Arm Cortex-", "A76AE"},
    {0x41, 0xd40, "Arm Neoverse ", "V1"},
    {0x41, 0xd41, "Arm Cortex-", "A78"},
    {0x41, 0xd42, "Arm Cortex-", "A78AE"},
    {0x41, 0xd44, "Arm Cortex-", "X1"},
    {0x41, 0xd46, "Arm Cortex-", "A510"},
    {0x41, 0xd47, "Arm Cortex-", "A710"},
    {0x41, 0xd48, "Arm Cortex-", "X2"},
    {0x41, 0xd49, "Arm Neoverse ", "N2"},
    {0x41, 0xd4a, "Arm Neoverse ", "E1"},
    {0x41, 0xd4b, "Arm Cortex-", "A78C"},
    {0x41, 0xd4c, "Arm Cortex-", "X1C"},
    {0x41, 0xd4d, "Arm Cortex-", "A715"},
    {0x41, 0xd4e, "Arm Cortex-", "X3"},
    {0x41, 0xd4f, "Arm Neoverse ", "V2"},
    {0x41, 0xd80, "Arm Cortex-", "A520"},
    {0x41, 0xd81, "Arm Cortex-", "A720"},
    {0x41, 0xd82, "Arm Cortex-", "X4"},
    {0x41, 0xd84, "Arm Neoverse ", "V3"},
    {0x41, 0xd8e, "Arm Neoverse ", "N3"},
    // Cavium, Fujitsu, HiSilicon, NVIDIA, Applied Micro
    {0x43, 0x0a1, "Cavium ", "ThunderX"},
    {0x43, 0x0af, "Cavium ", "ThunderX2"},
    {0x46, 0x001, "Fujitsu ", "A64FX"},
    {0x48, 0xd01, "HiSilicon ", "TaiShan v110"},
    {0x4e, 0x003, "NVIDIA ", "Denver 2"},
    {0x4e, 0x004, "NVIDIA ", "Carmel"},
    {0x50, 0x000, "Applied Micro ", "X-Gene"},
    // Qualcomm
    {0x51, 0x800, "Qualcomm Kryo ", "2xx Gold"},
    {0x51, 0x801, "Qualcomm Kryo ", "2xx Silver"},
    {0x51, 0x802, "Qualcomm Kryo ", "3xx Gold"},
    {0x51, 0x803, "Qualcomm Kryo ", "3xx Silver"},
    {0x51, 0x804, "Qualcomm Kryo ", "4xx Gold"},
    {0x51, 0x805, "Qualcomm Kryo ", "4xx Silver"},
    {0x51, 0xc00, "Qualcomm ", "Falkor"},
    {0x51, 0x001, "Qualcomm ", "Oryon"},
    // Ampere
    {0xc0, 0xac3, "Ampere ", "Ampere-1"},
    {0xc0, 0xac4, "Ampere ", "Ampere-1a"},
};

struct ArmImplementer {
  uint32_t code;
  const char* name;
};

// Covers every implementer used in kArmParts and also some without a part row there, such as 0x53
// and 0x6d, so a maker can be named even where the design is not listed.
inline constexpr ArmImplementer kArmImplementers[] = {
    {0x41, "Arm"},       {0x42, "Broadcom"}, {0x43, "Cavium"},        {0x46, "Fujitsu"},
    {0x48, "HiSilicon"}, {0x4e, "NVIDIA"},   {0x50, "Applied Micro"}, {0x51, "Qualcomm"},
    {0x53, "Samsung"},   {0x56, "Marvell"},  {0x69, "Intel"},         {0x6d, "Microsoft"},
    {0xc0, "Ampere"},
};

struct CompatibleVendor {
  // The vendor part of a device tree compatible string, which stands before the comma: "sifive" in
  // "sifive,u74". It is lower case, as in the tree, and has no comma here.
  const char* prefix;
  const char* name;
};

inline constexpr CompatibleVendor kCompatibleVendors[] = {
    {"sifive", "SiFive"},       {"thead", "T-Head"},    {"starfive", "StarFive"},
    {"spacemit", "SpacemiT"},   {"andestech", "Andes"}, {"sophgo", "Sophgo"},
    {"allwinner", "Allwinner"}, {"canaan", "Canaan"},   {"arm", "Arm"},
};

struct S390Machine {
  // The four-digit machine type kept as text, so it must be compared by content, not by pointer or
  // as a number.
  const char* type;
  const char* name;
};

// Two types can share one name, as 8561 and 8562 both give "IBM z15", so a name does not lead back
// to a single type. The order follows the generations, not the numbers: 3906 comes before 8561,
// and 3931 after it.
inline constexpr S390Machine kS390Machines[] = {
    {"2064", "IBM z900"},  {"2066", "IBM z800"},  {"2084", "IBM z990"},   {"2086", "IBM z890"},
    {"2094", "IBM z9 EC"}, {"2096", "IBM z9 BC"}, {"2097", "IBM z10 EC"}, {"2098", "IBM z10 BC"},
    {"2817", "IBM z196"},  {"2818", "IBM z114"},  {"2827", "IBM zEC12"},  {"2828", "IBM zBC12"},
    {"2964", "IBM z13"},   {"2965", "IBM z13s"},  {"3906", "IBM z14"},    {"3907", "IBM z14 ZR1"},
    {"8561", "IBM z15"},   {"8562", "IBM z15"},   {"3931", "IBM z16"},    {"3932", "IBM z16"},
};

}  // namespace qo::machine::tables

#endif
