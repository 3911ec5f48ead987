// SPDX-License-Identifier: MIT
// The display controllers: PCI devices of class 0x03 and the GPUs a device tree describes.
// Only attributes the kernel keeps in memory are read (kGraphicsAttributesRead), never one
// that would resume a suspended device, and no driver is asked.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_GRAPHICS_H
#define QO_MACHINE_HOST_LINUX_FACTS_GRAPHICS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// Where a GPU is, as its place on the buses and its ids show: part of the processor (on a root
// bus, or behind the processor's internal bridge beside functions of another maker), a card
// (behind a root port or a switch), or the VGA of the board's management controller.
enum class GPUKind : uint8_t { kIntegrated, kDiscrete, kOnboard };

struct GraphicsDevice {
  uint16_t vendor = 0;  // PCI ids; 0 for a device-tree GPU
  uint16_t device = 0;
  std::string name;     // empty when nothing names it, not even its vendor
  std::string address;  // "0000:01:00.0"; a device-tree GPU's node ("gpu@fd4a0000")
  GPUKind kind = GPUKind::kIntegrated;
};

// The files of a PCI device's sysfs folder the reader opens. Each is kept by the kernel in
// memory; `config`, `rom`, `resource*` and the drivers' own files would resume the device.
inline constexpr std::string_view kGraphicsAttributesRead[] = {"class", "vendor", "device"};

// Every display controller, in bus order, device-tree GPUs after the PCI ones; at most 16. A
// second display function of a GPU's own slot (an old chipset's function 1) is the same GPU.
std::vector<GraphicsDevice> ReadGraphicsDevices(const HostFiles& files);

// The registry properties "gpu-ids" (4 bytes a GPU: vendor, device, big-endian), "gpu-names",
// "gpu-kinds" ("integrated", "discrete", "onboard") and "gpu-addresses"; none without a GPU.
Properties GraphicsProperties(const std::vector<GraphicsDevice>& devices);

}  // namespace qo::machine

#endif
