// SPDX-License-Identifier: MIT
// The host machine's answers, as its fact rows give them: each call reads the few files its
// fact needs, afresh, except the facts that cannot change while they are kept (the firmware's
// identity, the processor's own facts, the topology of the online processors). The registry
// is the fixed tree of the rows' entries, whose properties are read when asked for.
#include "machine/host_linux/host_machine.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include "common/text.h"
#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/host_record.h"
#include "machine/profile/capture.h"

namespace qo::machine {
namespace {

const RegistryNode* FindEntry(const std::string& path) {
  for (const RegistryNode& node : HostRegistryTree()) {
    if (node.path == path) return &node;
  }
  return nullptr;
}

}  // namespace

HostMachine::HostMachine(std::string root, std::optional<std::string> smbios_table)
    : table_from_dump_(smbios_table.has_value()),
      files_(std::move(root), HostFirmwareFiles(), std::move(smbios_table)) {}

bool HostMachine::IsThisComputer() const { return files_.IsRealSystem() && !table_from_dump_; }

template <class Value>
Value HostMachine::Read(const FactReader<Value>& reader) const {
  if (reader.files != nullptr) return reader.files(files_);
  if (reader.processor != nullptr) return reader.processor(Processor());
  if (reader.graphics != nullptr) return reader.graphics(Graphics());
  if (reader.virtualization != nullptr) return reader.virtualization(VirtualizationFacts());
  if (reader.disks != nullptr) return ReadDisks(reader.disks);
  if (reader.firmware != nullptr) return reader.firmware(Firmware());
  return reader.topology(Topology());
}

const std::vector<GraphicsDevice>& HostMachine::Graphics() const {
  return *graphics_.GetOrPublish([this] {
    return std::make_unique<const std::vector<GraphicsDevice>>(ReadGraphicsDevices(files_));
  });
}

const Virtualization& HostMachine::VirtualizationFacts() const {
  return *virtualization_.GetOrPublish(
      [this] { return std::make_unique<const Virtualization>(ReadVirtualization(files_)); });
}

HostMachine::~HostMachine() {
  processor_.FreeAll();
  firmware_.FreeAll();
  topology_.FreeAll();
  graphics_.FreeAll();
  virtualization_.FreeAll();
  disks_.FreeAll();
  sources_.FreeAll();
}

const ProcessorFacts& HostMachine::Processor() const {
  return *processor_.GetOrPublish(
      [this] { return std::make_unique<const ProcessorFacts>(ReadProcessorFacts(files_)); });
}

const FirmwareFacts& HostMachine::Firmware() const {
  return *firmware_.GetOrPublish(
      [this] { return std::make_unique<const FirmwareFacts>(ReadFirmwareFacts(files_)); });
}

std::optional<CPUTopology> HostMachine::Topology() const {
  std::optional<std::string> online = ReadOnlineCPUList(files_);
  if (!online) return ReadCPUTopology(files_);
  const KnownTopology* known = topology_.Get();
  if (known != nullptr && known->online == *online) return known->topology;
  std::optional<CPUTopology> topology = ReadCPUTopology(files_);
  // The walk it replaces is freed once unread: processors that come and go keep nothing.
  topology_.Publish(std::make_unique<const KnownTopology>(KnownTopology{*online, topology}));
  return topology;
}

namespace {
// Whether the partition table names an md array: a member added to or taken from one changes
// which disks count, and the table need not show it.
bool NamesAnArray(std::string_view partitions) {
  while (!partitions.empty()) {
    std::string_view line = common::Trim(common::TakePiece(partitions, '\n'));
    const size_t last_blank = line.find_last_of(" \t");
    if (last_blank != std::string_view::npos && line.substr(last_blank + 1).starts_with("md")) {
      return true;
    }
  }
  return false;
}
}  // namespace

// The walk is used where it is kept: a call reads it inside its section, so a walk another
// thread replaces meanwhile is freed only after the call.
template <class Value>
Value HostMachine::ReadDisks(Value (*read)(const std::vector<Disk>&)) const {
  std::optional<std::string> partitions = files_.Read("proc/partitions", kQoFileSystemTable);
  if (!partitions) return read(ReadFixedDisks(files_));
  const KnownDisks* known = disks_.Get();
  // A kept walk was made under a table that named no array, so the same table names none.
  if (known == nullptr || known->partitions != *partitions) {
    if (NamesAnArray(*partitions)) return read(ReadFixedDisks(files_));
    auto made = std::make_unique<const KnownDisks>(KnownDisks{*partitions, ReadFixedDisks(files_)});
    known = made.get();
    disks_.Publish(std::move(made));  // the walk it replaces is freed once unread
  }
  return read(known->disks);
}

bool HostMachine::EntryExists(const std::string& path) const { return FindEntry(path) != nullptr; }

std::optional<PropertyValue> HostMachine::Property(const std::string& path,
                                                   const std::string& key) const {
  if (key.empty()) return std::nullopt;
  for (const FactRow& row : HostFactRows()) {
    if (row.kind != FactKind::kRegistry || row.entry != path || row.key != key) continue;
    for (auto& [name, value] : Read(std::get<FactReader<Properties>>(row.reader))) {
      if (name == key) return std::move(value);
    }
  }
  return std::nullopt;
}

// Every property of the entry; rows that share a reader (one after the other) read once.
std::optional<Properties> HostMachine::AllProperties(const std::string& path) const {
  if (!EntryExists(path)) return std::nullopt;
  Properties properties;
  const FactReader<Properties>* last = nullptr;
  for (const FactRow& row : HostFactRows()) {
    if (row.kind != FactKind::kRegistry || row.entry != path) continue;
    const auto& reader = std::get<FactReader<Properties>>(row.reader);
    if (last != nullptr && reader == *last) continue;
    last = &reader;
    for (auto& property : Read(reader)) properties.push_back(std::move(property));
  }
  return properties;
}

std::vector<std::string> HostMachine::Children(const std::string& path) const {
  const RegistryNode* node = FindEntry(path);
  return node == nullptr ? std::vector<std::string>() : node->children;
}

KernelValue HostMachine::Kernel(std::string_view key) const {
  for (const FactRow& row : HostFactRows()) {
    if (row.kind == FactKind::kKernel && row.key == key) {
      return Read(std::get<FactReader<KernelValue>>(row.reader));
    }
  }
  return ErrorNumber{ENOENT};
}

CPUCount HostMachine::HostPhysicalCPUs() const {
  std::optional<CPUTopology> topology = Topology();
  if (!topology || topology->packages > INT32_MAX) return ErrorNumber{ENOENT};
  return static_cast<int32_t>(topology->packages);
}

std::optional<std::string> HostMachine::DeviceFact(const std::string& key) const {
  for (const FactRow& row : HostFactRows()) {
    if (row.kind == FactKind::kDevice && row.key == key) {
      return std::get<DeviceFactReader>(row.reader)(files_);
    }
  }
  return std::nullopt;
}

HostUUID HostMachine::HostUUIDValue() const {
  for (const FactRow& row : HostFactRows()) {
    if (row.kind != FactKind::kHostUUID) continue;
    if (std::optional<UUIDBytes> uuid = std::get<HostUUIDReader>(row.reader)(files_)) {
      return *uuid;
    }
  }
  return ErrorNumber{ENOENT};
}

// A dump of the host machine says, beside each fact, where it came from on this computer.
std::string HostMachine::DescribeAsProfile() const {
  Profile profile = CaptureProfile(*this);
  profile.sources = DescribeSources();
  return WriteProfile(profile);
}

const MachineSources& HostMachine::Sources() const {
  return *sources_.GetOrPublish([this] {
    return std::make_unique<const MachineSources>(
        MakeMachineSources(MakeHostRecord(*this, files_)));
  });
}

std::unique_ptr<Machine> MakeHostMachine(const std::string& root,
                                         std::optional<std::string> smbios_table) {
  return std::make_unique<HostMachine>(root, std::move(smbios_table));
}

}  // namespace qo::machine
