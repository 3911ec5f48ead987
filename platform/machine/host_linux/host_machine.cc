// SPDX-License-Identifier: MIT
// The host machine's answers: each call reads the few files its fact needs, afresh, except the
// facts that cannot change while they are kept (the processor's own facts, the topology of the
// online processors). The registry is a fixed tree whose properties are read when asked for.
#include "machine/host_linux/host_machine.h"

#include <cerrno>
#include <string_view>
#include <unordered_map>

#include "common/text.h"
#include "machine/host_linux/fact_sources.h"
#include "machine/host_linux/facts/cpu_topology.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/memory_devices.h"
#include "machine/host_linux/facts/memory_info.h"
#include "machine/host_linux/facts/processor_brand.h"
#include "machine/host_linux/facts/product_name.h"
#include "machine/host_linux/sources/smbios.h"
#include "machine/profile/capture.h"

namespace qo::machine {
namespace {

// The registry's entries and the entries directly below each, in registry order.
const std::unordered_map<std::string_view, std::vector<std::string>>& Tree() {
  static const auto* tree = new std::unordered_map<std::string_view, std::vector<std::string>>{
      {"IOService:/", {}},
      {"IODeviceTree:/", {"IODeviceTree:/cpus", "IODeviceTree:/memory", "IODeviceTree:/efi"}},
      {"IODeviceTree:/cpus", {"IODeviceTree:/cpus/cpu0"}},
      {"IODeviceTree:/cpus/cpu0", {}},
      {"IODeviceTree:/memory", {}},
      {"IODeviceTree:/efi", {"IODeviceTree:/efi/platform"}},
      {"IODeviceTree:/efi/platform", {}},
  };
  return *tree;
}

constexpr uint8_t kMemoryNotUpgradable = 2;

Bytes TextWithZero(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

KernelValue Unsigned(std::optional<uint64_t> value) {
  if (!value) return ErrorNumber{ENOENT};
  return Integer::Unsigned(*value);
}

KernelValue ModelIdentifier(const HostFiles& files) {
  // The kernel's model identifier is ASCII text.
  std::optional<std::string> name = ReadDmiText(files, "product_name");
  if (!name || !common::IsASCII(*name)) name = ReadDeviceTreeModel(files);
  if (!name || !common::IsASCII(*name)) return ErrorNumber{ENOENT};
  return *name;
}

KernelValue BusFrequency(const HostFiles& files) {
  const std::optional<std::string>& table = ReadSmbiosTable(files);
  if (!table) return ErrorNumber{ENOENT};
  std::optional<uint32_t> mhz = SmbiosExternalClockMHz(ParseSmbios(*table));
  if (!mhz) return ErrorNumber{ENOENT};
  return Integer::Unsigned(uint64_t{*mhz} * 1000000);
}

KernelValue MemorySize(const HostFiles& files) {
  if (std::optional<std::vector<MemoryDevice>> devices = ReadMemoryDevices(files)) {
    if (std::optional<uint64_t> installed = InstalledMemoryBytes(*devices)) {
      return Integer::Unsigned(*installed);
    }
  }
  return Unsigned(ReadMemTotalBytes(files));
}

KernelValue Packages(const HostMachine& host) {
  std::optional<CPUTopology> topology = host.Topology();
  if (!topology) return ErrorNumber{ENOENT};
  return Integer::Unsigned(topology->packages);
}

KernelValue Cores(const HostMachine& host) {
  std::optional<CPUTopology> topology = host.Topology();
  if (!topology || topology->cores == 0) return ErrorNumber{ENOENT};
  return Integer::Unsigned(topology->cores);
}

KernelValue LogicalCPUs(const HostFiles& files) { return Unsigned(ReadOnlineCPUCount(files)); }

KernelValue ProcessorFamily(const HostMachine& host) { return Unsigned(host.Processor().family); }

KernelValue ClockFrequency(const HostMachine& host) { return Unsigned(host.Processor().clock_hz); }

KernelValue RatedClockFrequency(const HostMachine& host) {
  return Unsigned(host.Processor().rated_hz);
}

// A reader of the fact lists: one that needs only the files, or one that needs the host
// machine's kept processor facts.
template <class Value>
struct Reader {
  Value (*files)(const HostFiles&) = nullptr;
  Value (*host)(const HostMachine&) = nullptr;

  constexpr Reader(Value (*read)(const HostFiles&)) : files(read) {}
  constexpr Reader(Value (*read)(const HostMachine&)) : host(read) {}
  Value operator()(const HostMachine& machine) const {
    return files != nullptr ? files(machine.files()) : host(machine);
  }
  bool operator==(const Reader&) const = default;
};

using KernelReader = Reader<KernelValue>;

const std::unordered_map<std::string, KernelReader>& KernelReaders() {
#define QO_KERNEL_READER(key, label, reader, meaning, source, root) {key, reader},
  static const auto* readers =
      new std::unordered_map<std::string, KernelReader>{QO_HOST_KERNEL_FACTS(QO_KERNEL_READER)};
#undef QO_KERNEL_READER
  return *readers;
}

Properties SerialNumberProperty(const HostFiles& files) {
  Properties properties;
  if (auto serial = ReadDmiText(files, "product_serial")) {
    properties.emplace_back("IOPlatformSerialNumber", *serial);
  }
  return properties;
}

// Bit value 2 of the feature word: the memory cannot be upgraded. Soldered memory sets it;
// modules that all sit in slots make the word a stated 0 (upgradable); without evidence
// either way the word is absent, which also reads as every bit clear.
Properties PlatformFeatureProperty(const HostFiles& files) {
  Properties properties;
  switch (ReadMemoryMounting(files)) {
    case MemoryMounting::kSoldered:
      properties.emplace_back("platform-feature", Bytes{kMemoryNotUpgradable, 0, 0, 0, 0, 0, 0, 0});
      break;
    case MemoryMounting::kSocketed: properties.emplace_back("platform-feature", Bytes(8, 0)); break;
    case MemoryMounting::kUnknown: break;
  }
  return properties;
}

Properties BoardIdProperty(const HostFiles& files) {
  Properties properties;
  if (auto board = ReadDmiText(files, "board_name")) {
    properties.emplace_back("board-id", TextWithZero(*board));
  }
  return properties;
}

Properties CPUTypeProperty(const HostMachine& host) {
  Properties properties;
  const std::optional<std::string>& brand = host.Processor().brand;
  if (!brand) return properties;
  if (std::optional<Bytes> type = CPUTypeForBrand(*brand)) {
    properties.emplace_back("cpu-type", std::move(*type));
  }
  return properties;
}

Properties ProcessorNameProperty(const HostMachine& host) {
  Properties properties;
  if (const std::optional<std::string>& name = host.Processor().name) {
    properties.emplace_back("processor-name", *name);
  }
  return properties;
}

Properties ChassisTypeProperty(const HostFiles& files) {
  Properties properties;
  if (auto chassis = ReadChassisName(files)) {
    properties.emplace_back("chassis-type", TextWithZero(*chassis));
  }
  return properties;
}

Properties MemoryProperties(const HostFiles& files) {
  std::optional<std::vector<MemoryDevice>> devices = ReadMemoryDevices(files);
  return devices ? MemoryProperties(*devices) : Properties{};
}

using PropertyReader = Reader<Properties>;

struct RegistryFact {
  std::string_view entry;
  std::string_view key;
  PropertyReader reader;
};

#define QO_REGISTRY_READER(entry, key, reader, meaning, source, root) {entry, key, reader},
constexpr RegistryFact kRegistryFacts[] = {QO_HOST_REGISTRY_FACTS(QO_REGISTRY_READER)};
#undef QO_REGISTRY_READER

// The properties of the entry at `path`; `only` names the one property wanted, so that a
// single read touches only the files it needs. Properties that share a reader are read once.
Properties EntryProperties(const HostMachine& host, const std::string& path,
                           std::string_view only) {
  Properties properties;
  const RegistryFact* last = nullptr;
  for (const RegistryFact& fact : kRegistryFacts) {
    if (fact.entry != path || (!only.empty() && fact.key != only)) continue;
    if (last != nullptr && fact.reader == last->reader) continue;
    last = &fact;
    for (auto& property : fact.reader(host)) properties.push_back(std::move(property));
  }
  return properties;
}

}  // namespace

HostMachine::HostMachine(std::string root, std::optional<std::string> smbios_table)
    : files_(std::move(root), std::move(smbios_table)) {}

const ProcessorFacts& HostMachine::Processor() const {
  return *processor_.GetOrPublish(
      [this] { return std::make_unique<const ProcessorFacts>(ReadProcessorFacts(files_)); });
}

std::optional<CPUTopology> HostMachine::Topology() const {
  std::optional<std::string> online = ReadOnlineCPUList(files_);
  if (!online) return ReadCPUTopology(files_);
  const KnownTopology* known = topology_.Get();
  if (known != nullptr && known->online == *online) return known->topology;
  std::optional<CPUTopology> topology = ReadCPUTopology(files_);
  // Superseded walks stay alive until exit; a system whose processors come and go without end
  // is walked afresh once the bound is reached rather than kept growing.
  if (topology_walks_kept_.fetch_add(1, std::memory_order_relaxed) < kTopologyWalksKept) {
    topology_.Publish(std::make_unique<const KnownTopology>(KnownTopology{*online, topology}));
  }
  return topology;
}

bool HostMachine::EntryExists(const std::string& path) const { return Tree().count(path) != 0; }

std::optional<PropertyValue> HostMachine::Property(const std::string& path,
                                                   const std::string& key) const {
  if (key.empty()) return std::nullopt;
  for (auto& [name, value] : EntryProperties(*this, path, key)) {
    if (name == key) return std::move(value);
  }
  return std::nullopt;
}

std::optional<Properties> HostMachine::AllProperties(const std::string& path) const {
  if (!EntryExists(path)) return std::nullopt;
  return EntryProperties(*this, path, {});
}

std::vector<std::string> HostMachine::Children(const std::string& path) const {
  auto found = Tree().find(path);
  return found == Tree().end() ? std::vector<std::string>() : found->second;
}

KernelValue HostMachine::Kernel(const std::string& key) const {
  const auto& readers = KernelReaders();
  auto found = readers.find(key);
  if (found == readers.end()) return ErrorNumber{ENOENT};
  return found->second(*this);
}

CPUCount HostMachine::HostPhysicalCPUs() const {
  std::optional<CPUTopology> topology = Topology();
  if (!topology || topology->packages > INT32_MAX) return ErrorNumber{ENOENT};
  return static_cast<int32_t>(topology->packages);
}

std::optional<std::string> HostMachine::DeviceFact(const std::string& key) const {
#define QO_DEVICE_READER(fact_key, reader, meaning, source, root) \
  if (key == fact_key) return reader(files_);
  QO_HOST_DEVICE_FACTS(QO_DEVICE_READER)
#undef QO_DEVICE_READER
  return std::nullopt;
}

HostUUID HostMachine::HostUUIDValue() const {
#define QO_UUID_READER(label, reader, meaning, source, root) \
  if (std::optional<UUIDBytes> uuid = reader(files_)) return *uuid;
  QO_HOST_UUID_FACT(QO_UUID_READER)
#undef QO_UUID_READER
  return ErrorNumber{ENOENT};
}

std::string HostMachine::DescribeAsProfile() const { return WriteProfile(CaptureProfile(*this)); }

std::unique_ptr<Machine> MakeHostMachine(const std::string& root,
                                         std::optional<std::string> smbios_table) {
  return std::make_unique<HostMachine>(root, std::move(smbios_table));
}

}  // namespace qo::machine
