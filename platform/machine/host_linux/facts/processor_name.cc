// SPDX-License-Identifier: MIT
// The names makers give their processors, for the architectures whose kernels state codes
// instead of a brand string: Arm's MIDR implementer and part, the device tree's compatible
// text (RISC-V), the POWER line and the s390 machine type.
#include <algorithm>
#include <cctype>
#include <string>

#include "common/text.h"
#include "machine/host_linux/facts/processor_name.h"

namespace qo::machine {
namespace {

// One Arm design: the name is `series` followed by `model` ("Arm Cortex-" "A72"); the cores of
// one chip that share a series are named once with their models joined.
struct ArmPart {
  uint32_t implementer;
  uint32_t part;
  const char* series;
  const char* model;
};

constexpr ArmPart kArmParts[] = {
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

constexpr ArmImplementer kArmImplementers[] = {
    {0x41, "Arm"},       {0x42, "Broadcom"}, {0x43, "Cavium"},        {0x46, "Fujitsu"},
    {0x48, "HiSilicon"}, {0x4e, "NVIDIA"},   {0x50, "Applied Micro"}, {0x51, "Qualcomm"},
    {0x53, "Samsung"},   {0x56, "Marvell"},  {0x69, "Intel"},         {0x6d, "Microsoft"},
    {0xc0, "Ampere"},
};

const ArmPart* FindArmPart(uint32_t implementer, uint32_t part) {
  for (const ArmPart& known : kArmParts) {
    if (known.implementer == implementer && known.part == part) return &known;
  }
  return nullptr;
}

const char* ImplementerName(uint32_t implementer) {
  for (const ArmImplementer& known : kArmImplementers) {
    if (known.code == implementer) return known.name;
  }
  return nullptr;
}

void AddOnce(std::vector<std::string>& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " + ") + part;
  return text;
}

struct CompatibleVendor {
  const char* prefix;
  const char* name;
};

constexpr CompatibleVendor kCompatibleVendors[] = {
    {"sifive", "SiFive"},       {"thead", "T-Head"},    {"starfive", "StarFive"},
    {"spacemit", "SpacemiT"},   {"andestech", "Andes"}, {"sophgo", "Sophgo"},
    {"allwinner", "Allwinner"}, {"canaan", "Canaan"},   {"arm", "Arm"},
};

struct S390Machine {
  const char* type;
  const char* name;
};

constexpr S390Machine kS390Machines[] = {
    {"2064", "IBM z900"},  {"2066", "IBM z800"},  {"2084", "IBM z990"},   {"2086", "IBM z890"},
    {"2094", "IBM z9 EC"}, {"2096", "IBM z9 BC"}, {"2097", "IBM z10 EC"}, {"2098", "IBM z10 BC"},
    {"2817", "IBM z196"},  {"2818", "IBM z114"},  {"2827", "IBM zEC12"},  {"2828", "IBM zBC12"},
    {"2964", "IBM z13"},   {"2965", "IBM z13s"},  {"3906", "IBM z14"},    {"3907", "IBM z14 ZR1"},
    {"8561", "IBM z15"},   {"8562", "IBM z15"},   {"3931", "IBM z16"},    {"3932", "IBM z16"},
};

}  // namespace

std::optional<std::string> ArmProcessorName(std::vector<ArmCoreType> types) {
  std::stable_sort(types.begin(), types.end(), [](const ArmCoreType& a, const ArmCoreType& b) {
    if (a.max_hz != b.max_hz) return a.max_hz > b.max_hz;
    return a.last_cpu > b.last_cpu;
  });
  std::vector<std::string> series, models, names;
  for (const ArmCoreType& type : types) {
    if (const ArmPart* part = FindArmPart(type.implementer, type.part)) {
      AddOnce(series, part->series);
      AddOnce(models, part->model);
      AddOnce(names, std::string(part->series) + part->model);
    }
  }
  if (names.empty()) {
    // A design this table does not know is named by its maker alone.
    for (const ArmCoreType& type : types) {
      if (const char* maker = ImplementerName(type.implementer)) return std::string(maker);
    }
    return std::nullopt;
  }
  if (series.size() == 1) return series.front() + Joined(models);
  return Joined(names);
}

std::optional<std::string> CompatibleName(std::string_view compatible) {
  size_t comma = compatible.find(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == compatible.size()) {
    return std::nullopt;
  }
  std::string_view vendor = compatible.substr(0, comma);
  std::string name;
  for (const CompatibleVendor& known : kCompatibleVendors) {
    if (vendor == known.prefix) name = known.name;
  }
  if (name.empty()) {
    name = std::string(vendor);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  name += ' ';
  for (char c : compatible.substr(comma + 1)) {
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (!common::IsASCII(name)) return std::nullopt;
  return name;
}

std::optional<std::string> PowerName(std::string_view cpu) {
  std::string_view line = cpu.substr(0, cpu.find_first_of(" ,("));
  if (line.empty() || !common::IsASCII(line)) return std::nullopt;
  if (line.rfind("POWER", 0) == 0 || line.rfind("PPC", 0) == 0) return std::string(line);
  return "PowerPC " + std::string(line);
}

std::optional<std::string> S390Name(std::string_view machine_type) {
  for (const S390Machine& known : kS390Machines) {
    if (machine_type == known.type) return std::string(known.name);
  }
  if (machine_type.empty() || !common::IsASCII(machine_type)) return std::nullopt;
  return "IBM " + std::string(machine_type);
}

}  // namespace qo::machine
