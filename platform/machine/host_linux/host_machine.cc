// The host machine's answers: each call reads the few files its fact needs, afresh.
#include "machine/host_linux/host_machine.h"

#include <cerrno>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "machine/host_linux/host_facts.h"
#include "machine/profile/capture.h"

namespace qo::machine {
namespace {

KernelValue Unsigned(std::optional<uint64_t> value) {
  if (!value) return ErrorNumber{ENOENT};
  return Integer::Unsigned(*value);
}

KernelValue Packages(const HostFiles& files) {
  std::optional<CPUTopology> topology = ReadCPUTopology(files, false);
  if (!topology) return ErrorNumber{ENOENT};
  return Integer::Unsigned(topology->packages);
}

KernelValue Cores(const HostFiles& files) {
  std::optional<CPUTopology> topology = ReadCPUTopology(files, true);
  if (!topology || topology->cores == 0) return ErrorNumber{ENOENT};
  return Integer::Unsigned(topology->cores);
}

using KernelReader = KernelValue (*)(const HostFiles&);

const std::unordered_map<std::string_view, KernelReader>& KernelReaders() {
  static const auto* readers = new std::unordered_map<std::string_view, KernelReader>{
      {"6.24", [](const HostFiles& files) { return Unsigned(ReadMemTotalBytes(files)); }},
      {"hw.packages", Packages},
      {"machdep.cpu.core_count", Cores},
      {"hw.cpufrequency", [](const HostFiles& files) { return Unsigned(ReadBaseFrequencyHz(files)); }},
      {"hw.cpufrequency_max",
       [](const HostFiles& files) { return Unsigned(ReadMaxFrequencyHz(files)); }},
      // Linux has no processor-family code; callers then count packages.
      {"hw.cpufamily", [](const HostFiles&) -> KernelValue { return ErrorNumber{ENOENT}; }},
  };
  return *readers;
}

}  // namespace

HostMachine::HostMachine(std::string root) : files_(std::move(root)) {}

bool HostMachine::EntryExists(const std::string&) const { return false; }

std::optional<PropertyValue> HostMachine::Property(const std::string&, const std::string&) const {
  return std::nullopt;
}

std::optional<Properties> HostMachine::AllProperties(const std::string&) const {
  return std::nullopt;
}

std::vector<std::string> HostMachine::Children(const std::string&) const { return {}; }

KernelValue HostMachine::Kernel(const std::string& key) const {
  const auto& readers = KernelReaders();
  auto found = readers.find(key);
  if (found == readers.end()) return ErrorNumber{ENOENT};
  return found->second(files_);
}

CPUCount HostMachine::HostPhysicalCPUs() const {
  std::optional<CPUTopology> topology = ReadCPUTopology(files_, false);
  if (!topology || topology->packages > INT32_MAX) return ErrorNumber{ENOENT};
  return static_cast<int32_t>(topology->packages);
}

std::optional<std::string> HostMachine::DeviceFact(const std::string&) const {
  return std::nullopt;
}

HostUUID HostMachine::HostUUIDValue() const { return ErrorNumber{ENOENT}; }

std::string HostMachine::DescribeAsProfile() const {
  return WriteProfile(CaptureProfile(*this));
}

std::unique_ptr<Machine> MakeHostMachine(const std::string& root) {
  return std::make_unique<HostMachine>(root);
}

}  // namespace qo::machine
