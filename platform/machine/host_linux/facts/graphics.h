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

struct GraphicsDevice {
  uint16_t vendor = 0;  // PCI ids; 0 for a device-tree GPU
  uint16_t device = 0;
  std::string name;  // empty when no database names it
  bool discrete = false;
};

// The files of a PCI device's sysfs folder the reader opens. Each is kept by the kernel in
// memory; `config`, `rom`, `resource*` and the drivers' own files would resume the device.
inline constexpr std::string_view kGraphicsAttributesRead[] = {"class", "vendor", "device",
                                                               "boot_vga"};

// Every display controller, in bus order, device-tree GPUs after the PCI ones; at most 16.
std::vector<GraphicsDevice> ReadGraphicsDevices(const HostFiles& files);

// The registry properties "gpu-ids" (4 bytes a GPU: vendor, device, big-endian), "gpu-names"
// and "gpu-kinds" ("integrated", "discrete"); none without a GPU.
Properties GraphicsProperties(const std::vector<GraphicsDevice>& devices);

}  // namespace qo::machine

#endif
