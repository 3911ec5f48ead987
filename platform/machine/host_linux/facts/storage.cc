// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/storage.h"

#include <set>
#include <string_view>

#include "common/text.h"
#include "machine/host_linux/tables/virtual_disks.h"

namespace qo::machine {
namespace {

constexpr std::string_view kBlock = "sys/block/";
constexpr size_t kMostDisks = 64;
// The kernel counts a block device's size in 512-byte units, whatever its block size.
constexpr uint64_t kSectorBytes = 512;
constexpr uint64_t kSCSIOpticalType = 5;
// The most a disk's model holds (SCSI states 16 characters, NVMe 40), cut at a character.
constexpr size_t kMostModelBytes = 128;

bool StartsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// Devices that are no fixed disk by their kind alone.
bool IsExcludedByName(std::string_view name) {
  // These are prefixes, so "sr" covers "sr0" and "sr1". "md" is absent from the list because
  // arrays count as disks.
  if (StartsWithAny(name, {"loop", "ram", "zram", "dm-", "sr", "fd", "nbd", "zd", "rbd"})) {
    return true;
  }
  // eMMC hardware partitions: the boot areas and the replay-protected block.
  return name.starts_with("mmcblk") && (name.find("boot") != std::string_view::npos ||
                                        name.find("rpmb") != std::string_view::npos);
}

std::optional<std::string> ReadTrimmed(const PinnedFiles& files, const std::string& path) {
  std::optional<std::string> text = files.Read(path, kQoFileSysfsValue);
  if (!text) return std::nullopt;
  std::string trimmed(common::Trim(*text));
  if (!common::IsValidUTF8(trimmed) || trimmed.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return trimmed;
}

// The disk a member of an md array is, or holds as a partition: the member itself when it is
// a disk ("sdb"), else the disk whose name begins the member's and that holds it ("sda" for
// "sda1", "nvme0n1" for "nvme0n1p2"). A few lookups in the sorted names, never a walk of them.
std::optional<std::string> DiskOfMember(const PinnedFiles& files,
                                        const std::set<std::string>& disks,
                                        const std::string& member) {
  if (disks.count(member) != 0) return member;
  for (size_t length = member.size() - 1; length > 0; --length) {
    const std::string prefix = member.substr(0, length);
    if (disks.count(prefix) == 0) continue;
    if (files.Exists(std::string(kBlock) + prefix + "/" + member)) return prefix;
  }
  return std::nullopt;
}

// The disks whose partitions, or themselves, make up an md array: each array's `slaves`
// listed once.
std::set<std::string> ArrayMembers(const PinnedFiles& files, const std::set<std::string>& names) {
  std::set<std::string> members;
  for (const std::string& name : names) {
    if (!name.starts_with("md")) continue;
    for (const std::string& member : files.List(std::string(kBlock) + name + "/slaves")) {
      if (member.empty()) continue;
      if (std::optional<std::string> disk = DiskOfMember(files, names, member)) {
        members.insert(std::move(*disk));
      }
    }
  }
  return members;
}

// Removable media, optical drives and SD cards.
bool IsRemovable(const PinnedFiles& files, const std::string& folder) {
  if (files.ReadUnsigned(folder + "removable") == 1u) return true;
  std::optional<std::string> type = ReadTrimmed(files, folder + "device/type");
  return type && (*type == "SD" || ParseUnsigned(*type) == kSCSIOpticalType);
}

bool StartsWithVirtualMaker(std::string_view text) {
  for (std::string_view maker : tables::kVirtualDiskMakers) {
    if (common::StartsWithWord(text, maker)) return true;
  }
  return false;
}

// A disk a hypervisor provides: by its driver's name, else the vendor or model it reports.
bool IsVirtualDisk(const PinnedFiles& files, const std::string& folder, std::string_view name,
                   const std::optional<std::string>& model) {
  for (std::string_view prefix : tables::kVirtualDiskNamePrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  if (model && StartsWithVirtualMaker(*model)) return true;
  std::optional<std::string> vendor = ReadTrimmed(files, folder + "device/vendor");
  return vendor && StartsWithVirtualMaker(*vendor);
}

DiskKind KindOf(const PinnedFiles& files, const std::string& folder, std::string_view name,
                const std::optional<std::string>& model) {
  if (IsVirtualDisk(files, folder, name, model)) return DiskKind::kVirtual;
  if (name.starts_with("nvme") || files.ReadUnsigned(folder + "queue/rotational") == 0u) {
    return DiskKind::kSolidState;
  }
  return DiskKind::kRotating;
}

// The size is read first: an entry without one (most of what is not a disk) costs one read.
std::optional<Disk> ReadDisk(const PinnedFiles& files, const std::string& name) {
  const std::string folder = std::string(kBlock) + name + "/";
  std::optional<uint64_t> sectors = files.ReadUnsigned(folder + "size");
  if (!sectors || *sectors == 0 || *sectors > UINT64_MAX / kSectorBytes) return std::nullopt;
  if (IsRemovable(files, folder)) return std::nullopt;
  Disk disk;
  disk.name = name;
  disk.bytes = *sectors * kSectorBytes;
  // SATA, SAS and NVMe state a model; eMMC its product name.
  std::optional<std::string> model = ReadTrimmed(files, folder + "device/model");
  if (!model || model->empty()) model = ReadTrimmed(files, folder + "device/name");
  disk.kind = KindOf(files, folder, name, model);
  if (model) disk.model = common::Trim(common::CutAtCharacter(*model, kMostModelBytes));
  return disk;
}

// Writes exactly eight bytes, highest first: 4096 becomes 00 00 00 00 00 00 10 00.
void AppendBigEndian(Bytes& bytes, uint64_t value) {
  for (int shift = 56; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendText(Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

std::string_view KindWord(DiskKind kind) {
  switch (kind) {
    case DiskKind::kSolidState: return "SSD";
    case DiskKind::kRotating: return "HDD";
    case DiskKind::kVirtual: return "virtual";
  }
  return "HDD";
}

}  // namespace

std::vector<Disk> ReadFixedDisks(const HostFiles& host_files) {
  const PinnedFiles files(host_files);
  std::set<std::string> names;
  for (std::string& name : files.List(kBlock)) {
    if (!IsExcludedByName(name)) names.insert(std::move(name));
  }
  const std::set<std::string> members = ArrayMembers(files, names);
  std::vector<Disk> disks;
  for (const std::string& name : names) {
    if (disks.size() == kMostDisks) break;
    if (members.count(name) != 0) continue;
    if (std::optional<Disk> disk = ReadDisk(files, name)) disks.push_back(std::move(*disk));
  }
  return disks;
}

Properties StorageProperties(const std::vector<Disk>& disks) {
  Properties properties;
  if (disks.empty()) return properties;
  Bytes sizes, kinds, models, devices;
  sizes.reserve(disks.size() * 8);
  size_t model_bytes = 0, name_bytes = 0;
  for (const Disk& disk : disks) {
    model_bytes += disk.model.size() + 1;
    name_bytes += disk.name.size() + 1;
  }
  kinds.reserve(disks.size() * (KindWord(DiskKind::kVirtual).size() + 1));
  models.reserve(model_bytes);
  devices.reserve(name_bytes);
  for (const Disk& disk : disks) {
    AppendBigEndian(sizes, disk.bytes);
    AppendText(kinds, KindWord(disk.kind));
    AppendText(models, disk.model);
    AppendText(devices, disk.name);
  }
  properties.emplace_back("disk-sizes", std::move(sizes));
  properties.emplace_back("disk-kinds", std::move(kinds));
  properties.emplace_back("disk-models", std::move(models));
  properties.emplace_back("disk-devices", std::move(devices));
  return properties;
}

}  // namespace qo::machine
