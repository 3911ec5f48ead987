// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/kernel_variables.h"

#include <cerrno>
#include <string>
#include <vector>

#include "common/text.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/memory_devices.h"
#include "machine/host_linux/facts/memory_info.h"
#include "machine/host_linux/sources/smbios.h"

namespace qo::machine {
namespace {

// Maps an absent reading to ENOENT. A present value passes through as it is, zero included, so a
// reader for which zero means "not stated" has to test for that itself, as Cores does.
KernelValue Unsigned(std::optional<uint64_t> value) {
  if (!value) return ErrorNumber{ENOENT};
  return Integer::Unsigned(*value);
}

}  // namespace

KernelValue ModelIdentifier(const HostFiles& files) {
  // The kernel's model identifier is ASCII text.
  std::optional<std::string> name = ReadDmiText(files, "product_name");
  // A DMI name that is missing or not ASCII gives way to the device tree's model, which then has
  // to pass the same test.
  if (!name || !common::IsASCII(*name)) name = ReadDeviceTreeModel(files);
  if (!name || !common::IsASCII(*name)) return ErrorNumber{ENOENT};
  return *name;
}

KernelValue BusFrequency(const HostFiles& files) {
  const std::optional<std::string>& table = ReadSmbiosTable(files);
  if (!table) return ErrorNumber{ENOENT};
  std::optional<uint32_t> mhz = SmbiosExternalClockMHz(ParseSmbios(*table));
  if (!mhz) return ErrorNumber{ENOENT};
  // Widened before the multiplication, since 32 bits would overflow from 4295 MHz on; 100 MHz
  // gives 100000000.
  return Integer::Unsigned(uint64_t{*mhz} * 1000000);
}

KernelValue MemorySize(const HostFiles& files) {
  // The sum of the modules comes first. Without a device list, or when InstalledMemoryBytes
  // refuses the sum (one populated module of unknown size is enough), the kernel's total is used,
  // so a partial sum is not reported.
  if (std::optional<std::vector<MemoryDevice>> devices = ReadMemoryDevices(files)) {
    if (std::optional<uint64_t> installed = InstalledMemoryBytes(*devices)) {
      return Integer::Unsigned(*installed);
    }
  }
  return Unsigned(KernelTotalMemoryBytes(files));
}

KernelValue UsableMemorySize(const HostFiles& files) { return Unsigned(ReadMemTotalBytes(files)); }

KernelValue LogicalCPUs(const HostFiles& files) { return Unsigned(ReadOnlineCPUCount(files)); }

KernelValue Packages(const std::optional<CPUTopology>& topology) {
  if (!topology) return ErrorNumber{ENOENT};
  return Integer::Unsigned(topology->packages);
}

KernelValue Cores(const std::optional<CPUTopology>& topology) {
  // A topology with zero cores is treated as not stated.
  if (!topology || topology->cores == 0) return ErrorNumber{ENOENT};
  return Integer::Unsigned(topology->cores);
}

KernelValue ProcessorFamily(const ProcessorFacts& processor) { return Unsigned(processor.family); }

KernelValue ClockFrequency(const ProcessorFacts& processor) { return Unsigned(processor.clock_hz); }

KernelValue RatedClockFrequency(const ProcessorFacts& processor) {
  return Unsigned(processor.rated_hz);
}

}  // namespace qo::machine
