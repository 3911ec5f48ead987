// SPDX-License-Identifier: MIT
// The id words of virtual machines and containers, as systemd-detect-virt prints them, with the
// names the products go by: the one list the host reader states ids from (IOService:/
// "hypervisor", "container") and the library names them by.
#ifndef QO_VIRTUALIZATION_IDS_HPP
#define QO_VIRTUALIZATION_IDS_HPP

#include <string_view>

namespace qo::virtualization {

struct Product {
  std::string_view id;
  std::string_view name;
};

inline constexpr Product kProducts[] = {
    {"kvm", "KVM"},
    {"qemu", "QEMU"},
    {"vmware", "VMware"},
    {"microsoft", "Hyper-V"},
    {"oracle", "VirtualBox"},
    {"xen", "Xen"},
    {"bochs", "Bochs"},
    {"uml", "User-mode Linux"},
    {"parallels", "Parallels"},
    {"bhyve", "bhyve"},
    {"qnx", "QNX Hypervisor"},
    {"acrn", "ACRN"},
    {"powervm", "PowerVM"},
    {"sre", "SRE"},
    {"google", "Google Compute Engine"},
    {"amazon", "Amazon EC2"},
    {"docker", "Docker"},
    {"podman", "Podman"},
    {"lxc", "LXC"},
    {"lxc-libvirt", "libvirt LXC"},
    {"systemd-nspawn", "systemd-nspawn"},
    {"openvz", "OpenVZ"},
    {"rkt", "rkt"},
    {"wsl", "WSL"},
    {"proot", "proot"},
    {"pouch", "Pouch"},
};

// `word` when the list has it; a word it lacks does not compile, so that every id a reader
// states is one the library can name.
consteval std::string_view Id(std::string_view word) {
  for (const Product& product : kProducts) {
    if (product.id == word) return product.id;
  }
  throw "an id word missing from kProducts";
}

}  // namespace qo::virtualization

#endif
