// SPDX-License-Identifier: MIT
// The names makers give their processors, for the architectures whose kernels state codes
// instead of a brand string: Arm's MIDR implementer and part, the device tree's compatible
// text (RISC-V), the POWER line and the s390 machine type.
#include <algorithm>
#include <cctype>
#include <string>

#include "common/text.h"
#include "machine/host_linux/facts/processor_name.h"
#include "machine/host_linux/tables/processor_names.h"

namespace qo::machine {
namespace {

// Builds display names from table lookups and light text edits, one public function per
// architecture, with nullopt when there is no name to give. Lookups are linear scans that return
// pointers into the tables, null when nothing matches. The Arm path does the most: core types are
// sorted, looked up, collected without repeats and joined, while the other functions cut, look up
// or recase a single text.
const tables::ArmPart* FindArmPart(uint32_t implementer, uint32_t part) {
  for (const tables::ArmPart& known : tables::kArmParts) {
    if (known.implementer == implementer && known.part == part) return &known;
  }
  return nullptr;
}

const char* ImplementerName(uint32_t implementer) {
  for (const tables::ArmImplementer& known : tables::kArmImplementers) {
    if (known.code == implementer) return known.name;
  }
  return nullptr;
}

// Keeps the order of first appearance, so the names stay in the sorted order of the core types.
void AddOnce(std::vector<std::string>& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " + ") + part;
  return text;
}

}  // namespace

std::optional<std::string> ArmProcessorName(std::vector<ArmCoreType> types) {
  // Fastest first; an unknown maximum is 0 and therefore sorts last. Equal clocks are ordered by
  // the higher processor number, so the result doesn't depend on the order the caller found the
  // cores in. The vector is the function's own copy.
  std::stable_sort(types.begin(), types.end(), [](const ArmCoreType& a, const ArmCoreType& b) {
    if (a.max_hz != b.max_hz) return a.max_hz > b.max_hz;
    return a.last_cpu > b.last_cpu;
  });
  std::vector<std::string> series, models, names;
  for (const ArmCoreType& type : types) {
    // A core type missing from the table adds nothing here, so one known type is enough to name
    // the chip and the unknown ones go unmentioned.
    if (const tables::ArmPart* part = FindArmPart(type.implementer, type.part)) {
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
  // A series shared by all known types is written once, before the joined models. With two
  // different series each name keeps its own, as in "series1 model1 + series2 model2".
  if (series.size() == 1) return series.front() + Joined(models);
  return Joined(names);
}

std::optional<std::string> CompatibleName(std::string_view compatible) {
  size_t comma = compatible.find(',');
  // Both sides of the first comma must hold text, which also makes name[0] below valid.
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == compatible.size()) {
    return std::nullopt;
  }
  std::string_view vendor = compatible.substr(0, comma);
  std::string name;
  for (const tables::CompatibleVendor& known : tables::kCompatibleVendors) {
    if (vendor == known.prefix) name = known.name;
  }
  // A vendor outside the table gets only its first letter raised: "acme,x1" would become "Acme
  // X1".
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
  // Cuts at the first blank, comma or bracket; without one the whole text stays. A text that
  // starts with a separator leaves an empty line and gives nullopt.
  std::string_view line = cpu.substr(0, cpu.find_first_of(" ,("));
  if (line.empty() || !common::IsASCII(line)) return std::nullopt;
  // Only an upper-case POWER or PPC at the front counts as a full name; "970MP, altivec supported"
  // becomes "PowerPC 970MP".
  if (line.rfind("POWER", 0) == 0 || line.rfind("PPC", 0) == 0) return std::string(line);
  return "PowerPC " + std::string(line);
}

std::optional<std::string> S390Name(std::string_view machine_type) {
  for (const tables::S390Machine& known : tables::kS390Machines) {
    if (machine_type == known.type) return std::string(known.name);
  }
  // A type outside the table still gets a name from its code, unless it is empty or not ASCII.
  if (machine_type.empty() || !common::IsASCII(machine_type)) return std::nullopt;
  return "IBM " + std::string(machine_type);
}

}  // namespace qo::machine
