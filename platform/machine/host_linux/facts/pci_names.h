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

// The vendor's and the device's entries, as written, each trimmed, valid UTF-8 and at most
// kMostPCIPartBytes (cut at a character); the device's is empty where only the vendor is known.
struct PCIDatabaseEntry {
  std::string vendor;
  std::string device;
};

inline constexpr size_t kMostPCIPartBytes = 128;
// The most a GPU's name holds, maker and device together.
inline constexpr size_t kMostGraphicsNameBytes = 256;

// udev's entry for the device at `address` ("0000:00:02.0"), from run/udev/data/+pci:ADDRESS;
// nullopt where it names neither the vendor nor the device.
std::optional<PCIDatabaseEntry> ReadUdevPCIEntry(const HostFiles& files, std::string_view address);

// The entries of a pci.ids text for each of `wanted` (nullopt where it knows not even the
// vendor), read in one pass; vendor lines start a block, device lines are indented by one tab.
std::vector<std::optional<PCIDatabaseEntry>> LookUpPCIIds(std::string_view ids_text,
                                                          const std::vector<PCIIds>& wanted);

// The pci.ids file below the root (usr/share/misc/pci.ids, else usr/share/hwdata/pci.ids).
std::optional<std::string> ReadPCIIdsFile(const HostFiles& files);

// The name users know: the maker without its company form, or its short name in brackets
// ("Tivworks Inc." is "Tivworks", "Halvern Devices, Inc. [HDV]" is "HDV"), then the device's
// marketing name where the entry gives one in brackets ("TG20 [Tivra 620]" is "Tivra 620");
// the maker once, where the device's name begins with it already. Empty without the device.
std::string GraphicsName(const PCIDatabaseEntry& entry);

// The maker users know of a PCI vendor's entry ("Halvern Devices, Inc. [HDV/HDX]" is "HDV").
std::string PCIMakerName(std::string_view vendor);

// A part of a database's entry as an entry holds it: trimmed, valid UTF-8 without NUL (else
// empty), at most kMostPCIPartBytes.
std::string EntryPart(std::string_view text);

}  // namespace qo::machine

#endif
