// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/graphics.h"

#include <unistd.h>

#include <charconv>

#include "common/text.h"
#include "machine/host_linux/facts/device_tree.h"
#include "machine/host_linux/facts/pci_names.h"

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

// Working record for one PCI device: the address serves the name lookup, and the two flags serve
// DecideKinds. Only `device` reaches the caller.
struct PCIDisplay {
  std::string address;
  GraphicsDevice device;
  bool boot = false;
  bool root_bus = false;
};

std::vector<PCIDisplay> ListPCIDisplays(const HostFiles& files) {
  std::vector<PCIDisplay> displays;
  for (const std::string& address : files.List(kPCIDevices)) {
    if (displays.size() == kMostDevices) break;
    const std::string folder = std::string(kPCIDevices) + address + "/";
    std::optional<uint32_t> pci_class = ReadHex(files, folder + "class");
    // The class value holds the base class in its top byte of three: 0x030000 and 0x030200 both
    // shift down to 0x03, so every display subclass is kept.
    if (!pci_class || (*pci_class >> 16) != kDisplayControllerClass) continue;
    std::optional<uint32_t> vendor = ReadHex(files, folder + "vendor");
    std::optional<uint32_t> device = ReadHex(files, folder + "device");
    // Ids are 16 bits wide; a larger number is rejected here because the casts below would
    // silently cut it.
    if (!vendor || !device || *vendor > 0xffff || *device > 0xffff) continue;
    PCIDisplay display;
    display.address = address;
    display.device.vendor = static_cast<uint16_t>(*vendor);
    display.device.device = static_cast<uint16_t>(*device);
    // A missing or unreadable boot_vga compares unequal to 1 and so reads as false.
    display.boot = ReadHex(files, folder + "boot_vga") == 1u;
    display.root_bus = OnRootBus(files, address);
    displays.push_back(std::move(display));
  }
  return displays;
}

// On a root bus: the processor's graphics. Where every GPU sits behind a bridge (a processor
// whose graphics is behind an internal bridge, beside a card), the one the firmware booted on
// is the processor's when there are several; a single GPU behind a bridge is a card.
void DecideKinds(std::vector<PCIDisplay>& displays) {
  // The whole list must be scanned before any kind is set, because a device on a root bus anywhere
  // in it switches off the boot_vga rule for all the others.
  bool any_on_root_bus = false;
  for (const PCIDisplay& display : displays) any_on_root_bus |= display.root_bus;
  for (PCIDisplay& display : displays) {
    const bool integrated =
        display.root_bus || (!any_on_root_bus && displays.size() > 1 && display.boot);
    display.device.discrete = !integrated;
  }
}

// Names devices from udev first and collects the rest, so that the ids file is read at most once
// and only when some device still lacks a name. A device found in neither keeps its empty name.
void NameDisplays(const HostFiles& files, std::vector<PCIDisplay>& displays) {
  std::vector<PCIIds> unnamed_ids;
  std::vector<PCIDisplay*> unnamed;
  for (PCIDisplay& display : displays) {
    if (auto entry = ReadUdevPCIEntry(files, display.address)) {
      display.device.name = GraphicsName(*entry);
    } else {
      unnamed_ids.push_back({display.device.vendor, display.device.device});
      // These pointers stay valid because `displays` is not resized here. `unnamed` and
      // `unnamed_ids` grow together, which lets one index pair each result with its device below.
      unnamed.push_back(&display);
    }
  }
  if (unnamed.empty()) return;
  std::optional<std::string> ids = ReadPCIIdsFile(files);
  if (!ids) return;
  std::vector<std::optional<PCIDatabaseEntry>> entries = LookUpPCIIds(*ids, unnamed_ids);
  for (size_t i = 0; i < unnamed.size(); ++i) {
    if (entries[i]) unnamed[i]->device.name = GraphicsName(*entries[i]);
  }
}

bool IsGPUNode(std::string_view name) { return name == "gpu" || name.starts_with("gpu@"); }

void AddDeviceTreeGPUs(const HostFiles& files, std::vector<GraphicsDevice>& devices) {
  const std::string base = DeviceTreeBase(files);
  // GPU nodes are looked for directly under the root and under its "soc" nodes, no deeper.
  std::vector<std::string> folders = {base};
  for (const std::string& node : files.List(base)) {
    if (node == "soc" || node.starts_with("soc@")) folders.push_back(base + node + "/");
  }
  for (const std::string& folder : folders) {
    for (const std::string& node : files.List(folder)) {
      // `devices` already holds the PCI displays, so the limit covers both kinds together.
      if (!IsGPUNode(node) || devices.size() == kMostDevices) continue;
      const std::string path = folder + node + "/";
      std::optional<std::string> status = DeviceTreeString(files, path + "status");
      // A node without a status counts as enabled; "disabled" and other values are skipped.
      if (status && *status != "okay" && *status != "ok") continue;
      std::optional<std::string> compatible = DeviceTreeString(files, path + "compatible");
      if (!compatible) continue;
      devices.push_back(GraphicsDevice{0, 0, NameFromCompatible(*compatible), false});
    }
  }
}

// The zero byte ends each string, so an empty name still takes a place in the list and later
// entries keep their positions.
void AppendStrings(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

}  // namespace

std::vector<GraphicsDevice> ReadGraphicsDevices(const HostFiles& files) {
  std::vector<PCIDisplay> displays = ListPCIDisplays(files);
  // Kinds need the complete PCI list, and both steps must finish before the devices are moved out
  // below. Device-tree GPUs come last and are marked integrated as they are added.
  DecideKinds(displays);
  NameDisplays(files, displays);
  std::vector<GraphicsDevice> devices;
  for (PCIDisplay& display : displays) devices.push_back(std::move(display.device));
  AddDeviceTreeGPUs(files, devices);
  return devices;
}

Properties GraphicsProperties(const std::vector<GraphicsDevice>& devices) {
  Properties properties;
  if (devices.empty()) return properties;
  Bytes ids, names, kinds;
  for (const GraphicsDevice& device : devices) {
    // Written high byte first by shifting, whatever the host's byte order: vendor 0x8086 with
    // device 0x3E92 gives 80 86 3E 92.
    for (uint16_t id : {device.vendor, device.device}) {
      ids.push_back(static_cast<uint8_t>(id >> 8));
      ids.push_back(static_cast<uint8_t>(id & 0xff));
    }
    // Each device adds one entry to all three lists, so the same index describes the same GPU in
    // each.
    AppendStrings(names, device.name);
    AppendStrings(kinds, device.discrete ? "discrete" : "integrated");
  }
  properties.emplace_back("gpu-ids", std::move(ids));
  properties.emplace_back("gpu-names", std::move(names));
  properties.emplace_back("gpu-kinds", std::move(kinds));
  return properties;
}

}  // namespace qo::machine
