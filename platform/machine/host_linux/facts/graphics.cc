// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/graphics.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>

#include "common/text.h"
#include "machine/host_linux/facts/device_tree.h"
#include "machine/host_linux/facts/pci_names.h"
#include "machine/host_linux/tables/display_controllers.h"

namespace qo::machine {
namespace {

constexpr std::string_view kPCIDevices = "sys/bus/pci/devices/";
constexpr uint32_t kDisplayControllerClass = 0x03;
constexpr size_t kMostDevices = 16;

// Accepts a whole hexadecimal number with or without "0x". A missing file, an empty value,
// trailing characters or a number beyond 32 bits gives nullopt, so callers never see a partial
// value.
std::optional<uint32_t> ReadHex(const HostFiles& files, const std::string& path) {
  std::optional<std::string> text = files.Read(path, kQoFileSysfsValue);
  if (!text) return std::nullopt;
  std::string_view value = common::Trim(*text);
  // std::from_chars does not accept the prefix in base 16: it would read the "0" and stop at the
  // "x".
  if (value.starts_with("0x")) value.remove_prefix(2);
  uint32_t number = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number, 16);
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
    return std::nullopt;
  }
  return number;
}

// Whether the device sits directly on a root bus (its folder's parent is "pciDDDD:BB"), as a
// processor's own graphics does; a card sits behind a bridge or root port.
bool OnRootBus(const HostFiles& files, const std::string& address) {
  // The entry is a link into the device hierarchy. A target ending in "pci0000:00/0000:00:02.0"
  // has the parent "pci0000:00" and is on a root bus; one ending in "0000:00:01.0/0000:01:00.0"
  // has a bridge as its parent and is not.
  const std::optional<std::string> target = files.ReadLink(std::string(kPCIDevices) + address);
  if (!target) return false;
  std::string_view path(*target);
  const size_t last = path.rfind('/');
  if (last == std::string_view::npos) return false;
  path = path.substr(0, last);
  // When no slash is left, rfind gives npos and adding 1 wraps to 0, so the whole remaining path
  // is compared.
  return path.substr(path.rfind('/') + 1).starts_with("pci");
}

// "0000:05:00.1" is on bus "0000:05" in slot "0000:05:00".
std::string_view BusOf(std::string_view address) { return address.substr(0, address.rfind(':')); }
std::string_view SlotOf(std::string_view address) { return address.substr(0, address.rfind('.')); }

struct PCIDisplay {
  GraphicsDevice device;  // with the PCI address ("0000:01:00.0")
  bool root_bus = false;
};

// The display controllers among the PCI devices, each GPU once: a display function in the slot
// of one already listed (function 1 of an old chipset's graphics, class 0x0380) is the same GPU.
std::vector<PCIDisplay> ListPCIDisplays(const HostFiles& files,
                                        const std::vector<std::string>& addresses) {
  std::vector<PCIDisplay> displays;
  for (const std::string& address : addresses) {
    if (displays.size() == kMostDevices) break;
    const std::string folder = std::string(kPCIDevices) + address + "/";
    std::optional<uint32_t> pci_class = ReadHex(files, folder + "class");
    if (!pci_class || (*pci_class >> 16) != kDisplayControllerClass) continue;
    if (!displays.empty() && SlotOf(displays.back().device.address) == SlotOf(address)) continue;
    std::optional<uint32_t> vendor = ReadHex(files, folder + "vendor");
    std::optional<uint32_t> device = ReadHex(files, folder + "device");
    if (!vendor || !device || *vendor > 0xffff || *device > 0xffff) continue;
    PCIDisplay display;
    display.device.address = address;
    display.device.vendor = static_cast<uint16_t>(*vendor);
    display.device.device = static_cast<uint16_t>(*device);
    display.root_bus = OnRootBus(files, address);
    displays.push_back(std::move(display));
  }
  return displays;
}

bool IsManagementVGA(const GraphicsDevice& device) {
  for (const tables::PCIDeviceIds& known : tables::kManagementVGAs) {
    if (tables::Matches(known, device.vendor, device.device)) return true;
  }
  return false;
}

// Whether another function on the GPU's bus is of another maker: the bus behind a processor's
// internal bridge holds the processor's own functions (security processor, USB) beside its
// graphics; a card's bus holds only the card's functions.
bool SharesBusWithAnotherMaker(const HostFiles& files, const PCIDisplay& display,
                               const std::vector<std::string>& addresses) {
  const std::string_view bus = BusOf(display.device.address);
  for (const std::string& address : addresses) {
    if (address == display.device.address || BusOf(address) != bus) continue;
    std::optional<uint32_t> vendor = ReadHex(files, std::string(kPCIDevices) + address + "/vendor");
    if (vendor && *vendor != display.device.vendor) return true;
  }
  return false;
}

GPUKind KindOf(const HostFiles& files, const PCIDisplay& display,
               const std::vector<std::string>& addresses) {
  if (IsManagementVGA(display.device)) return GPUKind::kOnboard;
  if (display.root_bus || SharesBusWithAnotherMaker(files, display, addresses)) {
    return GPUKind::kIntegrated;
  }
  return GPUKind::kDiscrete;
}

std::string IdsText(const GraphicsDevice& device) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", device.vendor, device.device);
  return text;
}

std::optional<std::string> VirtualGPUName(const GraphicsDevice& device) {
  for (const tables::VirtualGPU& known : tables::kVirtualGPUs) {
    if (tables::Matches(known.ids, device.vendor, device.device)) return std::string(known.name);
  }
  return std::nullopt;
}

// A name for every GPU: udev's database, else pci.ids, else the table of virtual GPUs, else
// the vendor either database knows with the ids ("Tivworks 1f4a:3e92"); empty only where
// nothing knows even the vendor.
void NameDisplays(const HostFiles& files, std::vector<PCIDisplay>& displays) {
  std::vector<std::string> vendors(displays.size());
  std::vector<PCIIds> unnamed_ids;
  std::vector<size_t> unnamed;
  for (size_t i = 0; i < displays.size(); ++i) {
    GraphicsDevice& device = displays[i].device;
    if (auto entry = ReadUdevPCIEntry(files, displays[i].device.address)) {
      device.name = GraphicsName(*entry);
      vendors[i] = entry->vendor;
    }
    if (device.name.empty()) {
      unnamed_ids.push_back({device.vendor, device.device});
      unnamed.push_back(i);
    }
  }
  if (unnamed.empty()) return;
  if (std::optional<std::string> ids = ReadPCIIdsFile(files)) {
    std::vector<std::optional<PCIDatabaseEntry>> entries = LookUpPCIIds(*ids, unnamed_ids);
    for (size_t at = 0; at < unnamed.size(); ++at) {
      if (!entries[at]) continue;
      displays[unnamed[at]].device.name = GraphicsName(*entries[at]);
      if (vendors[unnamed[at]].empty()) vendors[unnamed[at]] = entries[at]->vendor;
    }
  }
  for (size_t index : unnamed) {
    GraphicsDevice& device = displays[index].device;
    if (!device.name.empty()) continue;
    if (std::optional<std::string> name = VirtualGPUName(device)) {
      device.name = *name;
    } else if (!vendors[index].empty()) {
      device.name = PCIMakerName(vendors[index]) + " " + IdsText(device);
    }
  }
}

bool IsGPUNode(std::string_view name) { return name == "gpu" || name.starts_with("gpu@"); }

void AddDeviceTreeGPUs(const HostFiles& files, std::vector<GraphicsDevice>& devices) {
  const std::string base = DeviceTreeBase(files);
  std::vector<std::string> folders = {base};
  for (const std::string& node : files.List(base)) {
    if (node == "soc" || node.starts_with("soc@")) folders.push_back(base + node + "/");
  }
  for (const std::string& folder : folders) {
    for (const std::string& node : files.List(folder)) {
      if (!IsGPUNode(node) || devices.size() == kMostDevices) continue;
      const std::string path = folder + node + "/";
      std::optional<std::string> status = DeviceTreeString(files, path + "status");
      if (status && *status != "okay" && *status != "ok") continue;
      std::optional<std::string> compatible = DeviceTreeString(files, path + "compatible");
      if (!compatible) continue;
      GraphicsDevice device;
      device.name = common::CutAtCharacter(NameFromCompatible(*compatible), kMostGraphicsNameBytes);
      device.address = (folder == base ? "" : folder.substr(base.size())) + node;
      devices.push_back(std::move(device));
    }
  }
}

std::string KindWord(GPUKind kind) {
  switch (kind) {
    case GPUKind::kIntegrated: return "integrated";
    case GPUKind::kDiscrete: return "discrete";
    case GPUKind::kOnboard: return "onboard";
  }
  return "integrated";
}

// The zero byte ends each string, so an empty name still takes a place in the list and later
// entries keep their positions.
void AppendStrings(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

}  // namespace

std::vector<GraphicsDevice> ReadGraphicsDevices(const HostFiles& files) {
  const std::vector<std::string> addresses = files.List(kPCIDevices);
  std::vector<PCIDisplay> displays = ListPCIDisplays(files, addresses);
  for (PCIDisplay& display : displays) display.device.kind = KindOf(files, display, addresses);
  NameDisplays(files, displays);
  std::vector<GraphicsDevice> devices;
  for (PCIDisplay& display : displays) devices.push_back(std::move(display.device));
  AddDeviceTreeGPUs(files, devices);
  return devices;
}

Properties GraphicsProperties(const std::vector<GraphicsDevice>& devices) {
  Properties properties;
  if (devices.empty()) return properties;
  Bytes ids, names, kinds, addresses;
  for (const GraphicsDevice& device : devices) {
    for (uint16_t id : {device.vendor, device.device}) {
      ids.push_back(static_cast<uint8_t>(id >> 8));
      ids.push_back(static_cast<uint8_t>(id & 0xff));
    }
    AppendStrings(names, device.name);
    AppendStrings(kinds, KindWord(device.kind));
    AppendStrings(addresses, device.address);
  }
  properties.emplace_back("gpu-ids", std::move(ids));
  properties.emplace_back("gpu-names", std::move(names));
  properties.emplace_back("gpu-kinds", std::move(kinds));
  properties.emplace_back("gpu-addresses", std::move(addresses));
  return properties;
}

}  // namespace qo::machine
