// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/pci_names.h"

#include <algorithm>

#include "common/text.h"
#include "machine/host_linux/facts/firmware_names.h"

namespace qo::machine {
namespace {

// Turns PCI vendor and device numbers into display names. An entry comes either from udev's record
// for one address or from one pass over a pci.ids text that answers a whole list of wanted ids.
// Both routes yield the same raw vendor and device strings, checked for valid UTF-8, and
// GraphicsName shortens these into one name. The paths here have no leading slash because they are
// read through HostFiles, and the first readable one is used.
constexpr std::string_view kIdsFiles[] = {"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"};

// Four hexadecimal digits at the front of `text`, then two blanks and the name.
std::optional<std::pair<uint16_t, std::string_view>> IdAndName(std::string_view text) {
  // Seven characters are the least that can hold four digits, two blanks and a one-letter name.
  if (text.size() < 7) return std::nullopt;
  uint32_t id = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int digit = common::HexDigitValue(text[i]);
    if (digit < 0) return std::nullopt;
    id = id * 16 + static_cast<uint32_t>(digit);
  }
  if (text[4] != ' ') return std::nullopt;
  std::string_view name = common::Trim(text.substr(4));
  if (name.empty()) return std::nullopt;
  return std::pair{static_cast<uint16_t>(id), name};
}

// The text in the last brackets of `entry`, or nullopt.
std::optional<std::string_view> Bracketed(std::string_view entry) {
  const size_t close = entry.rfind(']');
  const size_t open = entry.rfind('[', close);
  // The closing bracket must be the last character, so brackets in the middle of an entry don't
  // count: "TG20 [Tivra 620]" gives "Tivra 620", while "TG20 [Tivra 620] rev 2" gives nullopt.
  if (close == std::string_view::npos || open == std::string_view::npos ||
      close != entry.size() - 1)
    return std::nullopt;
  std::string_view inside = common::Trim(entry.substr(open + 1, close - open - 1));
  if (inside.empty()) return std::nullopt;
  return inside;
}

}  // namespace

std::string EntryPart(std::string_view text) {
  text = common::Trim(text);
  if (!common::IsValidUTF8(text) || text.find('\0') != std::string_view::npos) return "";
  return std::string(common::Trim(common::CutAtCharacter(text, kMostPCIPartBytes)));
}

std::optional<PCIDatabaseEntry> ReadUdevPCIEntry(const HostFiles& files, std::string_view address) {
  std::optional<std::string> text =
      files.Read("run/udev/data/+pci:" + std::string(address), kQoFileSystemTable);
  if (!text) return std::nullopt;
  PCIDatabaseEntry entry;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::string_view line = common::TakePiece(rest, '\n');
    constexpr std::string_view kVendor = "E:ID_VENDOR_FROM_DATABASE=";
    constexpr std::string_view kModel = "E:ID_MODEL_FROM_DATABASE=";
    if (line.starts_with(kVendor)) entry.vendor = EntryPart(line.substr(kVendor.size()));
    if (line.starts_with(kModel)) entry.device = EntryPart(line.substr(kModel.size()));
  }
  if (entry.device.empty() && entry.vendor.empty()) return std::nullopt;
  return entry;
}

std::vector<std::optional<PCIDatabaseEntry>> LookUpPCIIds(std::string_view ids_text,
                                                          const std::vector<PCIIds>& wanted) {
  std::vector<std::optional<PCIDatabaseEntry>> found(wanted.size());
  std::optional<uint16_t> vendor;
  std::string vendor_name;
  std::string_view rest = ids_text;
  while (!rest.empty()) {
    std::string_view line = common::TakePiece(rest, '\n');
    if (line.empty() || line.front() == '#') continue;
    if (line.front() != '\t') {
      // A vendor line, or the class list that ends the vendors ("C 03  Display controller").
      if (line.starts_with("C ")) break;
      auto parsed = IdAndName(line);
      vendor = parsed ? std::optional<uint16_t>(parsed->first) : std::nullopt;
      vendor_name = parsed ? EntryPart(parsed->second) : std::string();
      for (size_t i = 0; vendor && i < wanted.size(); ++i) {
        if (wanted[i].vendor == *vendor && !found[i] && !vendor_name.empty()) {
          found[i] = PCIDatabaseEntry{vendor_name, ""};
        }
      }
      continue;
    }
    if (!vendor || line.size() < 2 || line[1] == '\t') continue;  // subsystems are not wanted
    auto device = IdAndName(line.substr(1));
    if (!device) continue;
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (wanted[i].vendor != *vendor || wanted[i].device != device->first) continue;
      if (found[i] && !found[i]->device.empty()) continue;
      std::string device_name = EntryPart(device->second);
      if (!device_name.empty()) found[i] = PCIDatabaseEntry{vendor_name, std::move(device_name)};
    }
  }
  return found;
}

std::optional<std::string> ReadPCIIdsFile(const HostFiles& files) {
  for (std::string_view file : kIdsFiles) {
    if (std::optional<std::string> text = files.Read(file, kQoFileIdDatabase)) return text;
  }
  return std::nullopt;
}

// A short name in brackets wins ("... [HDV]" is "HDV"; of several, "[HDV/HDX]", the first);
// else the vendor tidied.
std::string PCIMakerName(std::string_view vendor) {
  if (std::optional<std::string_view> short_name = Bracketed(vendor)) {
    return std::string(short_name->substr(0, short_name->find('/')));
  }
  return TidyPCIMakerName(vendor);
}

std::string GraphicsName(const PCIDatabaseEntry& entry) {
  if (entry.device.empty()) return "";
  std::string device(entry.device);
  if (std::optional<std::string_view> marketing = Bracketed(entry.device)) device = *marketing;
  const std::string maker = entry.vendor.empty() ? "" : PCIMakerName(entry.vendor);
  std::string name =
      maker.empty() || common::StartsWithWord(device, maker) ? device : maker + " " + device;
  return std::string(common::CutAtCharacter(name, kMostGraphicsNameBytes));
}

}  // namespace qo::machine
