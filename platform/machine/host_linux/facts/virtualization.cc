// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/virtualization.h"

#include <span>

#include "common/text.h"
#include "machine/host_linux/facts/device_tree.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/sources/cpuid.h"
#include "qo/virtualization_ids.hpp"

namespace qo::machine {
namespace {

using qo::virtualization::Id;

// An id together with where it was read. The two travel as one value, so ReadVirtualization sets a
// fact and its source together or leaves both unset.
struct Stated {
  std::string id;
  std::string source;
};

struct Marker {
  std::string_view text;
  std::string_view id;
};

// What hypervisors write into the CPUID signature leaf.
constexpr Marker kSignatures[] = {
    {"KVMKVMKVM", Id("kvm")},          {"TCGTCGTCGTCG", Id("qemu")}, {"VMwareVMware", Id("vmware")},
    {"Microsoft Hv", Id("microsoft")}, {"XenVMMXenVMM", Id("xen")},  {"bhyve bhyve ", Id("bhyve")},
    {"QNXQVMBSQG", Id("qnx")},         {"ACRNACRNACRN", Id("acrn")}, {"SRESRESRESRE", Id("sre")},
};

// What firmware of common hypervisors writes as the system's or board's vendor or product,
// from the front of the text.
constexpr Marker kDmiVendors[] = {
    {"KVM", Id("kvm")},
    {"OpenStack", Id("kvm")},
    {"KubeVirt", Id("kvm")},
    {"Amazon EC2", Id("amazon")},
    {"QEMU", Id("qemu")},
    {"VMware", Id("vmware")},
    {"VMW", Id("vmware")},
    {"innotek GmbH", Id("oracle")},
    {"VirtualBox", Id("oracle")},
    {"Xen", Id("xen")},
    {"Bochs", Id("bochs")},
    {"Parallels", Id("parallels")},
    {"BHYVE", Id("bhyve")},
    {"Hyper-V", Id("microsoft")},
    {"Google Compute Engine", Id("google")},
};

// The device tree's hypervisor node's "compatible".
constexpr Marker kDeviceTreeHypervisors[] = {
    {"linux,kvm", Id("kvm")}, {"xen", Id("xen")}, {"vmware", Id("vmware")}};

// Compares by prefix and case, and the first marker in table order wins. "VMware, Inc." gives
// "vmware" through "VMware", and the nine letters of "KVMKVMKVM" match whether or not padding
// follows them.
std::optional<std::string> Match(std::string_view text, std::span<const Marker> markers) {
  for (const Marker& marker : markers) {
    if (text.starts_with(marker.text)) return std::string(marker.id);
  }
  return std::nullopt;
}

// A signature that is present but not in the table also gives nullopt, so ReadHypervisor goes on
// to the files.
std::optional<std::string> HypervisorOfCPUID(const HostFiles& files) {
  std::optional<std::string> signature = ReadCPUIDHypervisorSignature(files);
  if (!signature) return std::nullopt;
  return HypervisorOfSignature(*signature);
}

// Used only to build the source's name, relative to the root; ReadDmiText takes the bare file
// name.
constexpr std::string_view kDmiFolder = "sys/class/dmi/id/";

// The id and the DMI file that gave it.
std::optional<Stated> HypervisorOfDmi(const HostFiles& files) {
  // A field whose text matches no marker does not end the search. With "Google" as sys_vendor and
  // "Google Compute Engine" as product_name, the vendor is shorter than the marker and fails, and
  // the product gives "google" if board_vendor matches nothing.
  for (std::string_view file : {"sys_vendor", "board_vendor", "product_name"}) {
    if (std::optional<std::string> text = ReadDmiText(files, file)) {
      if (auto id = Match(*text, kDmiVendors)) {
        return Stated{*id, std::string(kDmiFolder) + std::string(file)};
      }
    }
  }
  // Hyper-V's firmware names its maker and a generic product.
  if (ReadDmiText(files, "sys_vendor") == "Microsoft Corporation" &&
      ReadDmiText(files, "product_name") == "Virtual Machine") {
    // Both texts must agree, because the vendor alone also stands on physical Microsoft computers.
    // The source names just the vendor file.
    return Stated{std::string(Id("microsoft")), std::string(kDmiFolder) + "sys_vendor"};
  }
  return std::nullopt;
}

std::optional<std::string> HypervisorOfDeviceTree(const HostFiles& files) {
  const std::string base = DeviceTreeBase(files);
  if (auto compatible = DeviceTreeString(files, base + "hypervisor/compatible")) {
    return Match(*compatible, kDeviceTreeHypervisors);
  }
  return std::nullopt;
}

// The first source that yields a known id wins and the later ones are not read. A hypervisor type
// other than "xen" decides nothing and falls through to DMI.
std::optional<Stated> ReadHypervisor(const HostFiles& files) {
  if (auto id = HypervisorOfCPUID(files)) return Stated{*id, "CPUID"};
  if (auto type = files.Read("sys/hypervisor/type", kQoFileSysfsValue)) {
    if (common::Trim(*type) == "xen") return Stated{std::string(Id("xen")), "sys/hypervisor/type"};
  }
  if (auto stated = HypervisorOfDmi(files)) return stated;
  if (auto id = HypervisorOfDeviceTree(files)) return Stated{*id, "proc/device-tree/hypervisor"};
  return std::nullopt;
}

// An id word as a marker file holds it: lower-case letters, digits, '-' and '_'.
std::optional<std::string> IdWord(std::optional<std::string> text) {
  // A missing file and unusable content end alike, so ReadContainer moves on to its next marker.
  // "lxc" with a trailing newline gives "lxc"; "Docker" is refused for its capital.
  if (!text) return std::nullopt;
  std::string_view word = common::Trim(*text);
  if (word.empty() || word.size() > 32) return std::nullopt;
  for (char c : word) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) {
      return std::nullopt;
    }
  }
  // `word` is a view into the parameter `text`, so it must be copied before returning.
  return std::string(word);
}

std::optional<Stated> ReadContainer(const HostFiles& files) {
  // systemd's own record, and the one container managers leave for it.
  for (std::string_view marker : {"run/systemd/container", "run/host/container-manager"}) {
    if (auto id = IdWord(files.Read(marker, kQoFileSysfsValue))) {
      // "oci" names a container format rather than an engine and is reported as "docker"; other
      // words pass unchanged.
      return Stated{*id == "oci" ? std::string(Id("docker")) : *id, std::string(marker)};
    }
  }
  if (files.Exists(".dockerenv")) return Stated{std::string(Id("docker")), ".dockerenv"};
  if (files.Exists("run/.containerenv"))
    return Stated{std::string(Id("podman")), "run/.containerenv"};
  // An OpenVZ host has both entries, while a container on it has just proc/vz.
  if (files.Exists("proc/vz") && !files.Exists("proc/bc"))
    return Stated{std::string(Id("openvz")), "proc/vz"};
  if (auto release = files.Read("proc/sys/kernel/osrelease", kQoFileSysfsValue)) {
    if (release->find("Microsoft") != std::string::npos ||
        release->find("WSL") != std::string::npos) {
      return Stated{std::string(Id("wsl")), "proc/sys/kernel/osrelease"};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> HypervisorOfSignature(std::string_view signature) {
  return Match(signature, kSignatures);
}

// The two searches are independent, so a container inside a virtual machine reports both.
Virtualization ReadVirtualization(const HostFiles& files) {
  Virtualization virtualization;
  if (std::optional<Stated> hypervisor = ReadHypervisor(files)) {
    virtualization.hypervisor = hypervisor->id;
    virtualization.hypervisor_source = hypervisor->source;
  }
  if (std::optional<Stated> container = ReadContainer(files)) {
    virtualization.container = container->id;
    virtualization.container_source = container->source;
  }
  return virtualization;
}

// Runs the whole detection again, container markers included; nothing is kept between calls here,
// unlike in HostMachine::VirtualizationFacts.
std::optional<std::string> HypervisorSource(const HostFiles& files) {
  return ReadVirtualization(files).hypervisor_source;
}

std::optional<std::string> ContainerSource(const HostFiles& files) {
  return ReadVirtualization(files).container_source;
}

// The list is empty when neither fact is stated, and the sources are left out of it.
Properties VirtualizationProperties(const Virtualization& virtualization) {
  Properties properties;
  if (virtualization.hypervisor) properties.emplace_back("hypervisor", *virtualization.hypervisor);
  if (virtualization.container) properties.emplace_back("container", *virtualization.container);
  return properties;
}

}  // namespace qo::machine
