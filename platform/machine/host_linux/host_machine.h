// SPDX-License-Identifier: MIT
// The Linux computer the process runs on, read below a root directory.
#ifndef QO_MACHINE_HOST_LINUX_HOST_MACHINE_H
#define QO_MACHINE_HOST_LINUX_HOST_MACHINE_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "machine/host_linux/facts/cpu_topology.h"
#include "machine/host_linux/facts/fact_reader.h"
#include "machine/host_linux/facts/processor_facts.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"
#include "qo/published.hpp"

namespace qo::machine {

class HostMachine final : public Machine {
 public:
  // `smbios_table`, when given, replaces the table below the root (one taken from a dump).
  explicit HostMachine(std::string root, std::optional<std::string> smbios_table = std::nullopt);
  // Runs once no call holds the machine any more.
  ~HostMachine() override;

  bool EntryExists(const std::string& path) const override;
  std::optional<PropertyValue> Property(const std::string& path,
                                        const std::string& key) const override;
  std::optional<Properties> AllProperties(const std::string& path) const override;
  std::vector<std::string> Children(const std::string& path) const override;
  KernelValue Kernel(std::string_view key) const override;
  CPUCount HostPhysicalCPUs() const override;
  std::optional<std::string> DeviceFact(const std::string& key) const override;
  HostUUID HostUUIDValue() const override;
  std::string DescribeAsProfile() const override;
  const MachineSources& Sources() const override;
  bool IsThisComputer() const override;

  const HostFiles& files() const { return files_; }
  // The processor's unchanging facts, read on first use and kept for this machine's life.
  const ProcessorFacts& Processor() const;
  // Packages and cores. A processor's place does not change while it is online, so they are
  // walked again only when the kernel's list of online processors differs from the last
  // walk's (the list itself is read on every call); without that list, on every call.
  std::optional<CPUTopology> Topology() const;
  // The display controllers and the virtualization, which do not change while the system
  // runs: read on first use (the PCI ID database once) and kept for this machine's life.
  const std::vector<GraphicsDevice>& Graphics() const;
  const Virtualization& VirtualizationFacts() const;
  // The firmware's maker, version and date: read once, as the firmware's files are.
  const FirmwareFacts& Firmware() const;
  // `read` of the fixed disks: walked again when the kernel's partition table changes (a disk
  // or its media comes or goes, a size changes), and on every call where the table cannot be
  // read or an md array's members could change without it.
  template <class Value>
  Value ReadDisks(Value (*read)(const std::vector<Disk>&)) const;

 private:
  template <class Value>
  Value Read(const FactReader<Value>& reader) const;

  bool table_from_dump_;  // the SMBIOS table was handed in, not read below the root
  HostFiles files_;
  mutable qo::Published<ProcessorFacts> processor_;
  mutable qo::Published<FirmwareFacts> firmware_;
  mutable qo::Published<std::vector<GraphicsDevice>> graphics_;
  mutable qo::Published<Virtualization> virtualization_;
  struct KnownTopology {
    std::string online;  // the online list the walk was made under
    std::optional<CPUTopology> topology;
  };
  mutable qo::Published<KnownTopology> topology_;
  struct KnownDisks {
    std::string partitions;  // the kernel's partition table the walk was made under
    std::vector<Disk> disks;
  };
  mutable qo::Published<KnownDisks> disks_;
  mutable qo::Published<MachineSources> sources_;
};

std::unique_ptr<Machine> MakeHostMachine(const std::string& root,
                                         std::optional<std::string> smbios_table = std::nullopt);

}  // namespace qo::machine

#endif
