// SPDX-License-Identifier: MIT
// The host machine reading a Linux root made of the input: the SMBIOS table, udev's database,
// proc/cpuinfo, the processors' topology and frequency files and the DMI identity files are
// records of the input (fuzz_files.h), written below a scratch root of the process; then every
// library function answers from that root.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
constexpr size_t kFileCount = kRootFiles.size() + kCPUCount * kTopologyFiles.size();

std::string RelativePathOf(size_t index) {
  if (index < kRootFiles.size()) return kRootFiles[index];
  index -= kRootFiles.size();
  return "sys/devices/system/cpu/cpu" + std::to_string(index / kTopologyFiles.size()) +
         "/topology/" + kTopologyFiles[index % kTopologyFiles.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The host machine reads its files afresh on every call, so one root serves every input.
  static const qvn_fuzz::ScratchDirectory root("host");
  static const bool used = (QoSetupUseHostMachine(root.path().c_str()), true);
  (void)used;
  const auto files = qvn_fuzz::SplitRecords(data, size, kFileCount);
  for (size_t i = 0; i < kFileCount; ++i)
    qvn_fuzz::PutFile(root.path() / RelativePathOf(i), files[i]);
  qvn_fuzz::SilenceWritersOnce();
  qvn_fuzz::CallEveryFunction();
  return 0;
}
