// SPDX-License-Identifier: MIT
// The host machine reading a Linux root made of the input: the SMBIOS table, udev's database,
// proc/cpuinfo, the processors' topology and frequency files, the DMI identity files, a PCI tree
// of display controllers with udev's PCI entries and pci.ids, block devices with an md array,
// os-release, the hypervisor's and container's markers and the device tree's firmware are
// records of the input (fuzz_files.h), written below a scratch root of the process; then a new
// host machine (whose graphics and virtualization are read once) answers every library
// function from that root.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "every_function.h"
#include "fuzz_files.h"
#include "qo/qo.h"

namespace {

// Files of a fake root, in record-index order; the processors' files follow them.
constexpr std::array kRootFiles = {
    "sys/firmware/dmi/tables/DMI",
    "run/udev/data/+dmi:id",
    "proc/cpuinfo",
    "proc/meminfo",
    "etc/machine-id",
    "proc/device-tree/model",
    "sys/firmware/devicetree/base/model",
    "sys/class/dmi/id/product_name",
    "sys/class/dmi/id/product_version",
    "sys/class/dmi/id/product_serial",
    "sys/class/dmi/id/product_uuid",
    "sys/class/dmi/id/product_family",
    "sys/class/dmi/id/sys_vendor",
    "sys/class/dmi/id/board_name",
    "sys/class/dmi/id/board_vendor",
    "sys/class/dmi/id/chassis_type",
    "sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
    "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq",
};
// Each of kCPUCount processors has these topology files.
constexpr std::array kTopologyFiles = {
    "physical_package_id",  "core_id", "package_cpus_list", "core_cpus_list", "core_siblings_list",
    "thread_siblings_list",
};
constexpr size_t kCPUCount = 4;

// PCI functions below sys/devices, each linked from sys/bus/pci/devices: a processor's graphics
// and its second function, a card behind a root port, an APU's graphics beside its security
// processor behind the internal bridge.
constexpr std::array kPCIFunctions = {
    "pci0000:00/0000:00:02.0",
    "pci0000:00/0000:00:02.1",
    "pci0000:00/0000:00:01.0/0000:01:00.0",
    "pci0000:00/0000:00:08.1/0000:05:00.0",
    "pci0000:00/0000:00:08.1/0000:05:00.2",
};
constexpr std::array kPCIAttributes = {"class", "vendor", "device"};

// The files of the readers of the rest of the computer, after the processors' (so that the
// record indexes of older seeds keep their files).
constexpr std::array kComputerFiles = {
    "run/udev/data/+pci:0000:00:02.0",
    "run/udev/data/+pci:0000:01:00.0",
    "usr/share/misc/pci.ids",
    "sys/block/sda/size",
    "sys/block/sda/queue/rotational",
    "sys/block/sda/removable",
    "sys/block/sda/device/model",
    "sys/block/sda/device/vendor",
    "sys/block/sda/device/type",
    "sys/block/sda/sda1/partition",
    "sys/block/sdb/size",
    "sys/block/vda/size",
    "sys/block/md0/size",
    "sys/block/md0/slaves/sda1",
    "sys/block/md0/slaves/sdb",
    "etc/os-release",
    "usr/lib/os-release",
    "proc/sys/kernel/osrelease",
    "sys/hypervisor/type",
    "run/systemd/container",
    "run/host/container-manager",
    "proc/device-tree/hypervisor/compatible",
    "proc/device-tree/firmware/compatible",
    "proc/device-tree/chosen/u-boot,version",
    "proc/device-tree/gpu/compatible",
    "sys/class/dmi/id/bios_vendor",
    "sys/class/dmi/id/bios_version",
    "sys/class/dmi/id/bios_date",
};

constexpr size_t kTopologyCount = kCPUCount * kTopologyFiles.size();
constexpr size_t kPCICount = kPCIFunctions.size() * kPCIAttributes.size();
constexpr size_t kFileCount =
    kRootFiles.size() + kTopologyCount + kComputerFiles.size() + kPCICount;

std::string RelativePathOf(size_t index) {
  if (index < kRootFiles.size()) return kRootFiles[index];
  index -= kRootFiles.size();
  if (index < kTopologyCount) {
    return "sys/devices/system/cpu/cpu" + std::to_string(index / kTopologyFiles.size()) +
           "/topology/" + kTopologyFiles[index % kTopologyFiles.size()];
  }
  index -= kTopologyCount;
  if (index < kComputerFiles.size()) return kComputerFiles[index];
  index -= kComputerFiles.size();
  return std::string("sys/devices/") + kPCIFunctions[index / kPCIAttributes.size()] + "/" +
         kPCIAttributes[index % kPCIAttributes.size()];
}

// The links of sys/bus/pci/devices, made once; a function whose files an input leaves out is
// a dangling link, as a device removed while it is read.
void LinkPCIFunctions(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::create_directories(root / "sys/bus/pci/devices", error);
  for (std::string_view function : kPCIFunctions) {
    const std::string_view address = function.substr(function.rfind('/') + 1);
    std::filesystem::create_symlink("../../../devices/" + std::string(function),
                                    root / "sys/bus/pci/devices" / address, error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One root serves every input, rewritten each time; a new host machine reads it, as the
  // graphics and the virtualization are read once per host machine.
  static const qvn_fuzz::ScratchDirectory root("host");
  static const bool linked = (LinkPCIFunctions(root.path()), true);
  (void)linked;
  const auto files = qvn_fuzz::SplitRecords(data, size, kFileCount);
  for (size_t i = 0; i < kFileCount; ++i)
    qvn_fuzz::PutFile(root.path() / RelativePathOf(i), files[i]);
  QoSetupUseHostMachine(root.path().c_str());
  qvn_fuzz::SilenceWritersOnce();
  qvn_fuzz::CallEveryFunction();
  return 0;
}
