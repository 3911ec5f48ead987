// SPDX-License-Identifier: MIT
// Display controllers known by their PCI ids: the VGA of a server's management controller,
// which is on the board whatever bridge it sits behind, and the virtual GPUs hypervisors
// emulate, named where no database on the computer names them.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_DISPLAY_CONTROLLERS_H
#define QO_MACHINE_HOST_LINUX_TABLES_DISPLAY_CONTROLLERS_H

#include <cstdint>
#include <string_view>

namespace qo::machine::tables {

struct PCIDeviceIds {
  uint16_t vendor;
  uint16_t device;  // kAnyDevice: every device of the vendor
};
inline constexpr uint16_t kAnyDevice = 0xffff;

// Management controllers' VGA: every ASPEED display (the AST BMC family), Matrox's G200
// server parts (G200e, the Pilot's G200, G200EV, G200eW, G200EH, G200ER, G200eW3, G200eH3)
// and the VGA of Huawei's iBMC.
inline constexpr PCIDeviceIds kManagementVGAs[] = {
    {0x1a03, kAnyDevice}, {0x102b, 0x0522}, {0x102b, 0x0524}, {0x102b, 0x0530}, {0x102b, 0x0532},
    {0x102b, 0x0533},     {0x102b, 0x0534}, {0x102b, 0x0536}, {0x102b, 0x0538}, {0x19e5, 0x1711},
};

struct VirtualGPU {
  PCIDeviceIds ids;
  std::string_view name;
};

// Hypervisors' display devices, for roots without a PCI database (a minimal guest image).
inline constexpr VirtualGPU kVirtualGPUs[] = {
    {{0x1234, 0x1111}, "QEMU Standard VGA"},
    {{0x1b36, 0x0100}, "QEMU QXL"},
    {{0x1af4, 0x1050}, "Virtio GPU"},
    {{0x15ad, 0x0405}, "VMware SVGA II"},
    {{0x80ee, 0xbeef}, "VirtualBox Graphics Adapter"},
    {{0x1414, 0x5353}, "Hyper-V Video"},
    {{0x1013, 0x00b8}, "Cirrus Logic GD 5446"},
};

constexpr bool Matches(const PCIDeviceIds& known, uint16_t vendor, uint16_t device) {
  return known.vendor == vendor && (known.device == kAnyDevice || known.device == device);
}

}  // namespace qo::machine::tables

#endif
