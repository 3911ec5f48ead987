// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/computer_properties.h"

#include <cerrno>

#include "machine/host_linux/facts/firmware.h"
#include "machine/host_linux/facts/os_release.h"
#include "machine/host_linux/facts/storage.h"

namespace qo::machine {

Properties GraphicsProperty(const std::vector<GraphicsDevice>& devices) {
  return GraphicsProperties(devices);
}

Properties StorageProperty(const std::vector<Disk>& disks) { return StorageProperties(disks); }

Properties FirmwareProperty(const FirmwareFacts& facts) { return FirmwareProperties(facts); }

Properties VirtualizationProperty(const Virtualization& virtualization) {
  return VirtualizationProperties(virtualization);
}

Properties OSNameProperty(const HostFiles& files) {
  Properties properties;
  if (std::optional<std::string> name = ReadOSPrettyName(files)) {
    properties.emplace_back("os-name", *name);
  }
  return properties;
}

KernelValue KernelRelease(const HostFiles& files) {
  std::optional<std::string> release = ReadKernelRelease(files);
  if (!release) return ErrorNumber{ENOENT};
  return *release;
}

}  // namespace qo::machine
