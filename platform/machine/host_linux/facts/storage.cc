// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/storage.h"

#include <set>
#include <string_view>

#include "common/text.h"

namespace qo::machine {
namespace {

// Finds the host's fixed disks in sysfs and packs them into three parallel properties.
// ReadFixedDisks filters in stages: first by device name, then by membership of an md array, then
// by what each device's own files say. The array step needs the complete list of names, so it runs
// before any disk is read. StorageProperties then writes one entry per disk to every property, in
// the same order.
constexpr std::string_view kBlock = "sys/block/";
constexpr size_t kMostDisks = 64;
// The kernel counts a block device's size in 512-byte units, whatever its block size.
constexpr uint64_t kSectorBytes = 512;
constexpr uint64_t kSCSIOpticalType = 5;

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

// An empty file gives an empty string, not nullopt, so callers that need text must check for both.
std::optional<std::string> ReadTrimmed(const HostFiles& files, const std::string& path) {
  std::optional<std::string> text = files.Read(path, kQoFileSysfsValue);
  if (!text) return std::nullopt;
  std::string trimmed(common::Trim(*text));
  if (!common::IsValidUTF8(trimmed)) return std::nullopt;
  return trimmed;
}

// The disks whose partitions, or themselves, make up an md array.
std::set<std::string> ArrayMembers(const HostFiles& files, const std::vector<std::string>& names) {
  std::set<std::string> members;
  for (const std::string& name : names) {
    if (!name.starts_with("md")) continue;
    for (const std::string& member : files.List(std::string(kBlock) + name + "/slaves")) {
      for (const std::string& disk : names) {
        // A member may be a whole disk or a partition. For member "sda1" the folder
        // sys/block/sda/sda1 exists, so "sda" is recorded; an array that is a member of another
        // array is recorded in the same way.
        if (disk == member || files.Exists(std::string(kBlock) + disk + "/" + member)) {
          members.insert(disk);
        }
      }
    }
  }
  return members;
}

// Removable media, optical drives and SD cards.
bool IsRemovable(const HostFiles& files, const std::string& folder) {
  if (files.ReadUnsigned(folder + "removable") == 1u) return true;
  // The type file holds a number for SCSI devices and a word for MMC cards, so it is read both
  // ways.
  if (files.ReadUnsigned(folder + "device/type") == kSCSIOpticalType) return true;
  return ReadTrimmed(files, folder + "device/type") == "SD";
}

std::optional<Disk> ReadDisk(const HostFiles& files, const std::string& name) {
  const std::string folder = std::string(kBlock) + name + "/";
  if (IsRemovable(files, folder)) return std::nullopt;
  std::optional<uint64_t> sectors = files.ReadUnsigned(folder + "size");
  // Size 0 means no medium. The upper bound keeps the multiplication by 512 from wrapping:
  // 1000215216 sectors give 512110190592 bytes, but a count above UINT64_MAX / 512 would come out
  // far too small.
  if (!sectors || *sectors == 0 || *sectors > UINT64_MAX / kSectorBytes) return std::nullopt;
  Disk disk;
  disk.name = name;
  disk.bytes = *sectors * kSectorBytes;
  // NVMe counts as solid state without reading the flag. For other disks a missing flag is not
  // equal to 0, so the disk is reported as "HDD".
  disk.solid_state =
      name.starts_with("nvme") || files.ReadUnsigned(folder + "queue/rotational") == 0u;
  // SATA, SAS and NVMe state a model; eMMC its product name.
  std::optional<std::string> model = ReadTrimmed(files, folder + "device/model");
  if (!model || model->empty()) model = ReadTrimmed(files, folder + "device/name");
  if (model) disk.model = *model;
  return disk;
}

// Writes exactly eight bytes, highest first: 4096 becomes 00 00 00 00 00 00 10 00.
void AppendBigEndian(Bytes& bytes, uint64_t value) {
  for (int shift = 56; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<Disk> ReadFixedDisks(const HostFiles& files) {
  std::vector<std::string> names;
  for (const std::string& name : files.List(kBlock)) {
    if (!IsExcludedByName(name)) names.push_back(name);
  }
  const std::set<std::string> members = ArrayMembers(files, names);
  std::vector<Disk> disks;
  for (const std::string& name : names) {
    // The limit counts accepted disks only; array members and devices that ReadDisk rejects use up
    // no place.
    if (disks.size() == kMostDisks) break;
    if (members.count(name) != 0) continue;
    if (std::optional<Disk> disk = ReadDisk(files, name)) disks.push_back(std::move(*disk));
  }
  return disks;
}

Properties StorageProperties(const std::vector<Disk>& disks) {
  Properties properties;
  if (disks.empty()) return properties;
  Bytes sizes, kinds, models;
  // Position ties the three lists together: the disk at index i has its size at byte 8 * i and its
  // kind and model as the i-th zero-ended texts. A disk without a model must still add its lone
  // zero, or later models would shift to the wrong disk.
  for (const Disk& disk : disks) {
    AppendBigEndian(sizes, disk.bytes);
    const std::string_view kind = disk.solid_state ? "SSD" : "HDD";
    kinds.insert(kinds.end(), kind.begin(), kind.end());
    kinds.push_back(0);
    models.insert(models.end(), disk.model.begin(), disk.model.end());
    models.push_back(0);
  }
  properties.emplace_back("disk-sizes", std::move(sizes));
  properties.emplace_back("disk-kinds", std::move(kinds));
  properties.emplace_back("disk-models", std::move(models));
  return properties;
}

}  // namespace qo::machine
