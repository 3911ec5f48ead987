// SPDX-License-Identifier: MIT
// Names of PCI devices as the PCI ID database writes them: udev's database where it holds the
// device, else the pci.ids file below the host's root (never the file of another root).
#ifndef QO_MACHINE_HOST_LINUX_FACTS_PCI_NAMES_H
#define QO_MACHINE_HOST_LINUX_FACTS_PCI_NAMES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

struct PCIIds {
  uint16_t vendor = 0;
  uint16_t device = 0;
  bool operator<(const PCIIds& other) const {
    return vendor != other.vendor ? vendor < other.vendor : device < other.device;
  }
};

// The vendor's and the device's entries, as written.
struct PCIDatabaseEntry {
  std::string vendor;
  std::string device;
};

// udev's entry for the device at `address` ("0000:00:02.0"), from run/udev/data/+pci:ADDRESS.
std::optional<PCIDatabaseEntry> ReadUdevPCIEntry(const HostFiles& files, std::string_view address);

// The entries of a pci.ids text for each of `wanted` (nullopt where it has none), read in one
// pass; vendor lines start a block, device lines are indented by one tab.
std::vector<std::optional<PCIDatabaseEntry>> LookUpPCIIds(std::string_view ids_text,
                                                          const std::vector<PCIIds>& wanted);

// The pci.ids file below the root (usr/share/misc/pci.ids, else usr/share/hwdata/pci.ids).
std::optional<std::string> ReadPCIIdsFile(const HostFiles& files);

// The name users know: the maker without its company form, or its short name in brackets
// ("Tivworks Inc." is "Tivworks", "Halvern Devices, Inc. [HDV]" is "HDV"), then the device's
// marketing name where the entry gives one in brackets ("TG20 [Tivra 620]" is "Tivra 620").
std::string GraphicsName(const PCIDatabaseEntry& entry);

}  // namespace qo::machine

#endif
