// SPDX-License-Identifier: MIT
// Each source and each exclusion rule of the graphics, storage, firmware, virtualization and
// operating-system readers, on small fake roots.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/facts/firmware.h"
#include "machine/host_linux/facts/graphics.h"
#include "machine/host_linux/facts/os_release.h"
#include "machine/host_linux/facts/pci_names.h"
#include "machine/host_linux/facts/storage.h"
#include "machine/host_linux/facts/virtualization.h"
#include "machine/host_linux/sources/host_files.h"
#include "support/smbios_table.h"

namespace {

using host_test::FakeRoot;
using qo::machine::DiskKind;
using qo::machine::HostFiles;

// Names a root kept in the source tree, read where it lies; the other roots in these tests are
// written afresh by FakeRoot. QVN_TEST_SOURCE_DIR has to be a string the build defines.
std::string SourceRoot(const std::string& name) {
  return std::string(QVN_TEST_SOURCE_DIR) + "/tests/host/roots/" + name;
}

// ---- Graphics ------------------------------------------------------------------------------

// The sysfs attributes of a PCI device the kernel answers from memory, without resuming a
// suspended device (config space, the ROM, resources and drivers' files would).
const std::set<std::string> kAttributesThatDoNotResume = {
    "class", "vendor", "device", "subsystem_vendor", "subsystem_device", "revision", "boot_vga"};

// Every file opened in the device folders of the laptop's PCI devices while its graphics is read.
TEST(HostGraphics, ReadsOnlyAttributesThatDoNotResumeASuspendedDevice) {
  const std::string root = SourceRoot("laptop");
  // Non-blocking, so that the read loop below ends with an error once the queue is drained; a
  // blocking descriptor would hang the test there.
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  std::map<int, std::string> folders;
  // An inotify watch covers one directory and not what lies below it, so each folder gets its own.
  // The iterator does not yield its starting folder, so sys/devices itself is not watched.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/sys/devices")) {
    if (!entry.is_directory()) continue;
    // On a directory, IN_OPEN also tells of the files opened directly inside it, with the file's
    // name in the event.
    const int watch = inotify_add_watch(watcher, entry.path().c_str(), IN_OPEN);
    ASSERT_GE(watch, 0) << entry.path();
    folders[watch] = entry.path().string();
  }
  const HostFiles files(root, qo::machine::HostFirmwareFiles());
  // Has to come after the watches are placed, since inotify does not report opens made before, and
  // before the queue is read.
  const std::vector<qo::machine::GraphicsDevice> devices = qo::machine::ReadGraphicsDevices(files);
  ASSERT_EQ(devices.size(), 2u);
  std::vector<std::string> opened;
  // The records are read in place through an inotify_event pointer, hence the alignment. The size
  // leaves room for many events per read; a read whose buffer cannot hold the next event fails,
  // which would end the loop early.
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // Walking the tree above opens folders that are already watched, which queues events too.
      // Those carry IN_ISDIR, or no name when the watched folder itself was opened, and are
      // dropped here; what stays are names of files.
      if (event->len > 0 && (event->mask & IN_ISDIR) == 0) opened.push_back(event->name);
      // Records vary in size: len counts the name with its padding NULs, and is 0 where there is
      // no name, so header plus len leads to the next record.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watcher);
  // Without this the loop below would pass on an empty list, for instance if the watches had
  // missed the reads.
  EXPECT_FALSE(opened.empty()) << "the watch saw nothing";
  for (const std::string& file : opened) {
    EXPECT_EQ(kAttributesThatDoNotResume.count(file), 1u) << file << " may resume the device";
  }
  // The reader's own list is within the same bounds.
  for (std::string_view file : qo::machine::kGraphicsAttributesRead) {
    // The set compares std::string keys and has no lookup by string_view, so the name is copied
    // into a string first.
    EXPECT_EQ(kAttributesThatDoNotResume.count(std::string(file)), 1u) << file;
  }
}

// One PCI device of a fake root. The ids are text in the form sysfs prints them, such as "0x1f4a",
// and the last part of the place is the device's address.
struct PCIDevice {
  std::string place;  // below sys/devices
  std::string vendor, device;
  std::string boot_vga;  // empty: no such file
};

// Lays a device out as sysfs does: its attributes in a folder below sys/devices, and a link to
// that folder in sys/bus/pci/devices. The bridges on the way exist as bare folders without
// attributes. The default class is a VGA display controller.
void AddPCI(const FakeRoot& root, const PCIDevice& pci, const std::string& pci_class = "0x030000") {
  const std::string folder = "sys/devices/" + pci.place + "/";
  root.Write(folder + "class", pci_class + "\n");
  root.Write(folder + "vendor", pci.vendor + "\n");
  root.Write(folder + "device", pci.device + "\n");
  if (!pci.boot_vga.empty()) root.Write(folder + "boot_vga", pci.boot_vga + "\n");
  // "pci0000:00/0000:00:01.0/0000:01:00.0" gives "0000:01:00.0". For a place without a slash rfind
  // gives npos, which plus one wraps to 0, and the whole place is taken.
  const std::string address = pci.place.substr(pci.place.rfind('/') + 1);
  // Succeeds when the folder is there already, so several devices can be added to one root. The
  // link below throws if the same address is added twice.
  std::filesystem::create_directories(root.path() / "sys/bus/pci/devices");
  // The target is relative to the folder that holds the link: three steps up from
  // sys/bus/pci/devices is sys. An absolute target would name a path of the running system instead
  // of the fake root.
  std::filesystem::create_symlink("../../../devices/" + pci.place,
                                  root.path() / "sys/bus/pci/devices" / address);
}

// Folds the kinds into one letter per device, in the reader's order, so that a case compares
// count, order and kinds at once. Any kind other than kDiscrete shows as "I".
std::string Kinds(const std::vector<qo::machine::GraphicsDevice>& devices) {
  std::string kinds;
  for (const auto& device : devices) {
    kinds += device.kind == qo::machine::GPUKind::kDiscrete ? "D" : "I";
  }
  return kinds;
}

// The device the firmware booted on says nothing of where it is: a card may be the boot device.
TEST(HostGraphics, KindFromThePlaceNotTheBootDevice) {
  struct Case {
    const char* what;
    std::vector<PCIDevice> devices;
    const char* kinds;
  };
  // The first two cases have the same boot_vga "1" and differ in their place alone: directly on
  // bus 00 gives "I", below a root port gives "D". The last case puts the flag on the card and the
  // integrated device still has to read "I".
  const Case cases[] = {
      {"on the root bus", {{"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92", "1"}}, "I"},
      {"a single card behind a root port",
       {{"pci0000:00/0000:00:01.0/0000:01:00.0", "0x1e2b", "0x1c8d", "1"}},
       "D"},
      {"two behind bridges, each alone on its bus: two cards",
       {{"pci0000:00/0000:00:01.1/0000:01:00.0", "0x1e2b", "0x1c8d", "0"},
        {"pci0000:00/0000:00:08.1/0000:05:00.0", "0x1e2b", "0x1c8c", "1"}},
       "DD"},
      {"the firmware booted the card: the root-bus one stays integrated",
       {{"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92", "0"},
        {"pci0000:00/0000:00:01.0/0000:01:00.0", "0x1e2b", "0x1c8d", "1"}},
       "ID"},
  };
  // Each case gets a root of its own, so no device of an earlier case is left to be counted.
  for (const Case& test : cases) {
    FakeRoot root;
    for (const PCIDevice& device : test.devices) AddPCI(root, device);
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    EXPECT_EQ(Kinds(qo::machine::ReadGraphicsDevices(files)), test.kinds) << test.what;
  }
}

TEST(HostGraphics, OnlyDisplayControllers) {
  FakeRoot root;
  // Class 0x04 is multimedia, here an audio device. The next one is 0x038000, a display controller
  // that is not VGA compatible: it has to be found, so the reader may not look for 0x030000 alone.
  AddPCI(root, {"pci0000:00/0000:00:1f.3", "0x1f4a", "0x9dc8", ""}, "0x040300");
  AddPCI(root, {"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92", ""}, "0x038000");
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const auto devices = qo::machine::ReadGraphicsDevices(files);
  ASSERT_EQ(devices.size(), 1u);
  // Shows that the display controller is the one kept, and that the text "0x3e92" was read as a
  // hexadecimal number.
  EXPECT_EQ(devices[0].device, 0x3e92);
}

// Each device is known to one source alone: the udev record belongs to 00:02.0, and pci.ids lists
// just the vendor of 01:00.0. So each of the two names at the end proves that its own source was
// read.
TEST(HostGraphics, NamesFromUdevElsePciIdsOfTheSameRootOnly) {
  FakeRoot root;
  AddPCI(root, {"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92", "1"});
  AddPCI(root, {"pci0000:00/0000:00:01.0/0000:01:00.0", "0x1e2b", "0x1c8d", "0"});
  {
    // No database below this root: no names, whatever the real system has.
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    for (const auto& device : qo::machine::ReadGraphicsDevices(files)) EXPECT_EQ(device.name, "");
  }
  // udev names a device's record by its subsystem and address, "+pci:" before the address that
  // AddPCI gave the link.
  root.Write("run/udev/data/+pci:0000:00:02.0",
             "E:ID_VENDOR_FROM_DATABASE=Tivworks Inc.\nE:ID_MODEL_FROM_DATABASE=TG9\n");
  root.Write("usr/share/hwdata/pci.ids",
             "1e2b  Halvern Devices, Inc. [HDV/HDX]\n\t1c8d  HX40M [Vireo HX 40]\n");
  // A new reader made after the files were written, so the outcome does not hang on anything the
  // first one may have kept.
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const auto devices = qo::machine::ReadGraphicsDevices(files);
  ASSERT_EQ(devices.size(), 2u);
  // "Inc." is dropped from the vendor. For the second device the short name in brackets stands for
  // the maker, "HDV" of "[HDV/HDX]", and the bracketed part of the device line for the model.
  EXPECT_EQ(devices[0].name, "Tivworks TG9");
  EXPECT_EQ(devices[1].name, "HDV Vireo HX 40");
}

TEST(HostGraphics, PciIdsLookupSkipsWhatIsNotADeviceLine) {
  // A vendor line starts at the margin, a device line with one tab, a subsystem line with two. The
  // text mixes in ids that are not four hexadecimal digits ("zzzz", "3e9"), a vendor line without
  // a name, and the class section at the end, whose lines are indented like devices.
  const std::string ids =
      "# comment\n1f4a  Tivworks Corporation\n\t3e92  TG9 [Tivra 620]\n\t\t1f4a 3e92  Sub name\n"
      "\tzzzz  broken\n\t3e9  short\n1e2b\n\t3e92  under a broken vendor line\n"
      "C 03  Display controller\n\t00  VGA\n";
  // One answer comes back per pair asked for, in the order asked, so the indexes below match this
  // list.
  const auto found =
      qo::machine::LookUpPCIIds(ids, {{0x1f4a, 0x3e92}, {0x1e2b, 0x3e92}, {0x1f4a, 1}});
  ASSERT_EQ(found.size(), 3u);
  ASSERT_TRUE(found[0]);
  EXPECT_EQ(found[0]->vendor, "Tivworks Corporation");
  // The subsystem line below it repeats the same two ids with "Sub name" and must not replace the
  // device's name.
  EXPECT_EQ(found[0]->device, "TG9 [Tivra 620]");
  // The line "1e2b" has no name and so opens no vendor. The 3e92 below it may count neither for
  // 1e2b nor for the vendor before it.
  EXPECT_FALSE(found[1]);
  // A vendor the file knows without the device: the vendor alone.
  ASSERT_TRUE(found[2]);
  EXPECT_EQ(found[2]->vendor, "Tivworks Corporation");
  EXPECT_EQ(found[2]->device, "");
}

TEST(HostGraphics, NameTidiesMakerAndTakesTheMarketingName) {
  struct Case {
    const char* vendor;
    const char* device;
    const char* name;
  };
  // The cases in turn: a company suffix is dropped and the bracketed device name taken; a
  // bracketed maker is cut at its slash; a maker the device text already begins with is not said
  // twice; a device text without brackets is used whole.
  const Case cases[] = {
      {"Tivworks Corporation", "TG9 [Tivra 620 Graphics]", "Tivworks Tivra 620 Graphics"},
      {"Halvern Devices, Inc. [HDV/HDX]", "HX40M [Vireo HX 40]", "HDV Vireo HX 40"},
      {"Tivworks Co., Ltd.", "Tivworks Tivra 9", "Tivworks Tivra 9"},
      {"Halvern GmbH", "Pilot Display", "Halvern Pilot Display"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(qo::machine::GraphicsName({test.vendor, test.device}), test.name) << test.vendor;
  }
}

// ---- Storage -------------------------------------------------------------------------------

void AddDisk(const FakeRoot& root, const std::string& name, const std::string& sectors,
             const std::map<std::string, std::string>& files = {}) {
  // The size counts units of 512 bytes, so the "2048" many cases use is a disk of 1 MiB.
  root.Write("sys/block/" + name + "/size", sectors + "\n");
  // The keys are paths below the disk's folder, such as "queue/rotational". A newline is added to
  // each text, as sysfs ends its values.
  for (const auto& [file, text] : files) root.Write("sys/block/" + name + "/" + file, text + "\n");
}

// Puts a space after each name, the last one too: two disks give "md0 sdc " and none gives "".
// Expected texts need that last space.
std::string DiskNames(const FakeRoot& root) {
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  std::string names;
  for (const auto& disk : qo::machine::ReadFixedDisks(files)) names += disk.name + " ";
  return names;
}

TEST(HostStorage, EachExclusionRule) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    // Not zero by default, so a case is excluded for its name or its files and not for lack of
    // media. The "sde" case sets "0" to test just that.
    std::string sectors = "2048";
  };
  // The rows without files have to be excluded by name alone. The two mmcblk0 rows are the boot
  // and replay-protected areas of an eMMC, which sysfs lists as block devices beside the disk
  // itself.
  const Case excluded[] = {
      {"loop0", {}},
      {"ram0", {}},
      {"zram0", {}},
      {"dm-0", {}},
      {"nbd0", {}},
      {"sr0", {}},
      {"sdc", {{"device/type", "5"}}},       // an optical drive by its SCSI type
      {"sdd", {{"removable", "1"}}},         // removable media
      {"mmcblk1", {{"device/type", "SD"}}},  // an SD card
      {"mmcblk0boot0", {}},
      {"mmcblk0rpmb", {}},
      {"sde", {}, "0"},  // no media
  };
  for (const Case& test : excluded) {
    FakeRoot root;
    AddDisk(root, test.name, test.sectors, test.files);
    EXPECT_EQ(DiskNames(root), "") << test.name;
  }
}

// The disks are added in another order than they are expected in: the indexes below go by name,
// mmcblk0, nvme0n1, sda, sdb.
TEST(HostStorage, FixedDisksWithCapacityKindAndModel) {
  FakeRoot root;
  // NVMe is solid-state whatever the queue says; sizes count 512-byte units even on a disk of
  // 4096-byte blocks.
  AddDisk(root, "nvme0n1", "1000215216",
          {{"queue/rotational", "1"},
           {"queue/logical_block_size", "4096"},
           {"device/model", "TIV NV512"}});
  // The model is padded with spaces, as SCSI inquiry fields are, and has to come back trimmed.
  AddDisk(root, "sda", "3907029168", {{"queue/rotational", "1"}, {"device/model", "HD2000   "}});
  // 200 letters and a two-byte character, well past the length a model may have; the result below
  // keeps the first 128 bytes.
  AddDisk(root, "sdb", "41943040",
          {{"queue/rotational", "0"}, {"device/model", std::string(200, 'M') + "\xC3\xA9"}});
  // The type "MMC" is a soldered eMMC and stays, where "SD" in the test above is excluded. It has
  // no device/model, so its model comes from device/name.
  AddDisk(root, "mmcblk0", "61071360",
          {{"queue/rotational", "0"}, {"device/type", "MMC"}, {"device/name", "TE032"}});
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const auto disks = qo::machine::ReadFixedDisks(files);
  ASSERT_EQ(disks.size(), 4u);
  EXPECT_EQ(disks[0].name, "mmcblk0");
  EXPECT_EQ(disks[0].model, "TE032");
  EXPECT_EQ(disks[0].kind, DiskKind::kSolidState);
  // 1000215216 * 512 is 512110190592 bytes; counting in the 4096-byte blocks the queue reports
  // would give eight times that. The ull suffix keeps the product from overflowing an int.
  EXPECT_EQ(disks[1].bytes, 1000215216ull * 512);
  EXPECT_EQ(disks[1].kind, DiskKind::kSolidState);
  EXPECT_EQ(disks[1].model, "TIV NV512");
  EXPECT_EQ(disks[2].kind, DiskKind::kRotating);
  EXPECT_EQ(disks[2].model, "HD2000");
  EXPECT_EQ(disks[3].kind, DiskKind::kSolidState);
  EXPECT_EQ(disks[3].model, std::string(128, 'M'));  // bounded
}

// A disk a hypervisor emulates is neither SSD nor HDD, whatever its queue claims.
TEST(HostStorage, DisksOfHypervisorsAreVirtual) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    DiskKind kind;
  };
  // The queue's claim is given both ways, "1" for vda and "0" for xvda, and neither may matter.
  // Some rows are known by the device name, others by the model or by vendor and model together;
  // the last two are real disks whose kind does follow the queue.
  const Case cases[] = {
      {"vda", {{"queue/rotational", "1"}}, DiskKind::kVirtual},   // virtio
      {"xvda", {{"queue/rotational", "0"}}, DiskKind::kVirtual},  // Xen
      {"sda", {{"queue/rotational", "1"}, {"device/model", "QEMU HARDDISK"}}, DiskKind::kVirtual},
      {"sdb", {{"queue/rotational", "1"}, {"device/model", "VBOX HARDDISK"}}, DiskKind::kVirtual},
      {"sdc",
       {{"queue/rotational", "1"}, {"device/vendor", "VMware  "}, {"device/model", "Virtual disk"}},
       DiskKind::kVirtual},
      {"sdd", {{"device/vendor", "Msft"}, {"device/model", "Virtual Disk"}}, DiskKind::kVirtual},
      {"nvme0n1", {{"device/model", "QEMU NVMe Ctrl"}}, DiskKind::kVirtual},
      // A maker's name that only begins like one of them is a real disk.
      {"sde", {{"queue/rotational", "0"}, {"device/model", "QEMUX 2000"}}, DiskKind::kSolidState},
      {"sdf", {{"queue/rotational", "1"}, {"device/vendor", "TIV"}}, DiskKind::kRotating},
  };
  for (const Case& test : cases) {
    FakeRoot root;
    AddDisk(root, test.name, "41943040", test.files);
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    const auto disks = qo::machine::ReadFixedDisks(files);
    // Has to stop the test on a mismatch, since the next line reads the first disk.
    ASSERT_EQ(disks.size(), 1u) << test.name;
    EXPECT_EQ(disks[0].kind, test.kind) << test.name;
  }
}

// Counting an array and its members would count the same storage twice, so the members go and the
// array stands for them.
TEST(HostStorage, AnMdArrayIsOneDeviceAndItsMembersNotAgain) {
  FakeRoot root;
  AddDisk(root, "md0", "3906766848", {{"queue/rotational", "1"}});
  AddDisk(root, "sda", "3907029168", {{"queue/rotational", "1"}});
  AddDisk(root, "sdb", "3907029168", {{"queue/rotational", "1"}});
  AddDisk(root, "sdc", "1000215216", {{"queue/rotational", "0"}});
  // The "partition" file marks sda1 as a partition of sda, which is how the member sda1 leads to
  // the disk to leave out. sdb is a member by its own name and needs none.
  root.Write("sys/block/sda/sda1/partition", "1\n");
  root.Write("sys/block/md0/slaves/sda1", "");
  root.Write("sys/block/md0/slaves/sdb", "");  // a whole disk as a member
  EXPECT_EQ(DiskNames(root), "md0 sdc ");
}

// A member names its disk by the disk's name and a partition's suffix; a disk whose name is
// only a beginning of the member's ("nvme0n1" of "nvme0n10p1") and does not hold it stays.
TEST(HostStorage, ArrayMembersFoundByTheirDisksName) {
  // Member nvme0n10p1 belongs to nvme0n10, and sdaa2 to sdaa. Both also begin with the name of
  // another disk, nvme0n1 and sda, so matching by the beginning alone would drop those two as
  // well.
  FakeRoot root;
  AddDisk(root, "md127", "3906766848", {{"queue/rotational", "0"}});
  AddDisk(root, "nvme0n1", "1000215216");
  AddDisk(root, "nvme0n10", "1000215216");
  AddDisk(root, "sdaa", "1000215216");
  AddDisk(root, "sda", "1000215216");
  root.Write("sys/block/nvme0n10/nvme0n10p1/partition", "1\n");
  root.Write("sys/block/sdaa/sdaa2/partition", "2\n");
  root.Write("sys/block/md127/slaves/nvme0n10p1", "");
  root.Write("sys/block/md127/slaves/sdaa2", "");
  root.Write("sys/block/md127/slaves/sdzz9", "");  // a member no disk holds
  EXPECT_EQ(DiskNames(root), "md127 nvme0n1 sda ");
}

// The three lists are read side by side: the entry at one position in each belongs to the same
// disk, so all have to keep one order and one length.
TEST(HostStorage, PropertiesListEachDiskInOneOrder) {
  FakeRoot root;
  AddDisk(root, "sda", "2048", {{"queue/rotational", "1"}, {"device/model", "HD2000"}});
  AddDisk(root, "nvme0n1", "4096", {{"device/model", "TIV NV512"}});
  AddDisk(root, "vda", "1024");
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const qo::machine::Properties properties =
      qo::machine::StorageProperties(qo::machine::ReadFixedDisks(files));
  // Finds a property by its key and gives its bytes as text, NULs included. "(absent)" keeps a
  // missing key apart from an empty value; a value of another type makes std::get throw, which
  // fails the test.
  auto texts = [&](const std::string& key) {
    for (const auto& [name, value] : properties) {
      if (name == key) {
        const auto& bytes = std::get<qo::machine::Bytes>(value);
        return std::string(bytes.begin(), bytes.end());
      }
    }
    return std::string("(absent)");
  };
  // The length is given because a string made from a bare literal ends at the first NUL. Each
  // entry ends with one: 8 bytes for "nvme0n1", 4 for "sda" and 4 for "vda" make 16.
  EXPECT_EQ(texts("disk-devices"), std::string("nvme0n1\0sda\0vda\0", 16));
  EXPECT_EQ(texts("disk-kinds"), std::string("SSD\0HDD\0virtual\0", 16));
  // vda has no model and still takes an entry, a lone NUL: 10 + 7 + 1 = 18 bytes. Leaving it out
  // would shift later disks onto the wrong model.
  EXPECT_EQ(texts("disk-models"), std::string("TIV NV512\0HD2000\0\0", 18));
}

// ---- Firmware ------------------------------------------------------------------------------

TEST(HostFirmware, DmiDateAsIsoElseAsWritten) {
  // DMI writes the month first. Two-digit years fall in either century: 99 becomes 1999 and 03
  // becomes 2003. Text of another shape is kept as written, while the right shape with an
  // impossible month or day gives nothing.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"05/12/2023", "2023-05-12"},
      {"12/31/99", "1999-12-31"},
      {"01/02/03", "2003-01-02"},
      {"2023-05-12", "2023-05-12"},
      {"5/12/2023", "5/12/2023"},
      {"ab/cd/efgh", "ab/cd/efgh"},
      // No month 13, no day 45 or 0: no date rather than "2023-13-45".
      {"13/45/2023", std::nullopt},
      {"00/12/2023", std::nullopt},
      {"05/00/2023", std::nullopt},
      {"12/32/2023", std::nullopt}};
  for (const auto& [dmi, iso] : cases) EXPECT_EQ(qo::machine::FirmwareDate(dmi), iso) << dmi;
}

TEST(HostFirmware, DmiFirstThenTheDeviceTreeNode) {
  FakeRoot root;
  // Device-tree strings end in a NUL that is part of the file: 21 characters and the NUL make the
  // 22.
  root.Write("proc/device-tree/firmware/compatible", std::string("halvern,boot-firmware\0", 22));
  {
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    const qo::machine::FirmwareFacts facts = qo::machine::ReadFirmwareFacts(files);
    // The compatible text "halvern,boot-firmware" is made readable: comma and hyphen become spaces
    // and each word gets a capital.
    EXPECT_EQ(facts.vendor, "Halvern Boot Firmware");
    EXPECT_EQ(facts.version, std::nullopt);
  }
  root.Write("sys/class/dmi/id/bios_vendor", "Tivworks\n");
  root.Write("sys/class/dmi/id/bios_version", "To Be Filled By O.E.M.\n");  // a placeholder
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const qo::machine::FirmwareFacts facts = qo::machine::ReadFirmwareFacts(files);
  EXPECT_EQ(facts.vendor, "Tivworks");
  EXPECT_EQ(facts.version, std::nullopt);
}

// A root captured with the SMBIOS table but without the bios_* files: the table's BIOS record,
// trimmed as the files are, the same as a dump of that table gives.
TEST(HostFirmware, FromTheTableWhereTheBiosFilesAreMissing) {
  // Type 0 is the BIOS record, 0x12 bytes long. Bytes 0x04, 0x05 and 0x08 hold the numbers of the
  // vendor, version and date strings, counted from 1 in the order given; 0 would mean no string.
  // They have to be set before the table's bytes are written to the root.
  qvn_test::SmbiosTable table;
  std::vector<uint8_t>& bios = table.Add(0, 0x12, {"Halvern  ", "HV1.29 (1.29 ) ", "05/12/2023"});
  bios[0x04] = 1;
  bios[0x05] = 2;
  bios[0x08] = 3;
  FakeRoot root;
  root.Write("sys/class/dmi/id/product_name", "Tiv Forge\n");
  root.WriteBytes("sys/firmware/dmi/tables/DMI", table.Bytes());
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const qo::machine::FirmwareFacts facts = qo::machine::ReadFirmwareFacts(files);
  EXPECT_EQ(facts.vendor, "Halvern");
  EXPECT_EQ(facts.version, "HV1.29 (1.29 )");
  EXPECT_EQ(facts.date, "2023-05-12");
  // Where the kernel made the files, they win.
  root.Write("sys/class/dmi/id/bios_vendor", "Tivworks\n");
  const HostFiles with_files(root.path().string(), qo::machine::HostFirmwareFiles());
  EXPECT_EQ(qo::machine::ReadFirmwareFacts(with_files).vendor, "Tivworks");
  // The table still holds a version, yet none is given: once a bios_* file exists the table is not
  // mixed in, so the facts do not come from two sources.
  EXPECT_EQ(qo::machine::ReadFirmwareFacts(with_files).version, std::nullopt);
}

// ---- Virtualization ------------------------------------------------------------------------

TEST(HostVirtualization, SignaturesOfTheCPUIDLeaf) {
  // A signature is exactly 12 bytes. KVM fills its last three with NULs, hence the explicit
  // length, and bhyve's last space belongs to it. A signature not known gives nothing rather than
  // a guess.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {std::string("KVMKVMKVM\0\0\0", 12), "kvm"},
      {"TCGTCGTCGTCG", "qemu"},
      {"VMwareVMware", "vmware"},
      {"Microsoft Hv", "microsoft"},
      {"XenVMMXenVMM", "xen"},
      {"bhyve bhyve ", "bhyve"},
      {"TivVisorTivV", std::nullopt}};
  for (const auto& [signature, id] : cases) {
    EXPECT_EQ(qo::machine::HypervisorOfSignature(signature), id) << signature;
  }
}

// One root and what has to be found in it. The hypervisor and the container are separate answers,
// and nullopt means that none may be reported.
struct VirtualizationCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;
  std::optional<std::string> hypervisor;
  std::optional<std::string> container;
};

TEST(HostVirtualization, EachSourceBelowTheRoot) {
  // Nine characters and the NUL that ends a device-tree string; the length keeps that NUL in the
  // file.
  const std::string dt_kvm("linux,kvm\0", 10);
  // Most rows hold a single source, so a hit can come from nowhere else. Where two files stand
  // together they are needed together: a maker's name with its generic product name, or veinfo
  // with proc/bc/0, which marks the OpenVZ host and turns the answer back to none.
  const VirtualizationCase cases[] = {
      {"bare metal", {{"sys/class/dmi/id/sys_vendor", "Tivworks"}}, std::nullopt, std::nullopt},
      {"xen's own folder", {{"sys/hypervisor/type", "xen"}}, "xen", std::nullopt},
      {"DMI vendor", {{"sys/class/dmi/id/sys_vendor", "QEMU"}}, "qemu", std::nullopt},
      {"DMI board vendor",
       {{"sys/class/dmi/id/board_vendor", "innotek GmbH"}},
       "oracle",
       std::nullopt},
      {"DMI product", {{"sys/class/dmi/id/product_name", "KVM"}}, "kvm", std::nullopt},
      {"a maker's generic virtual machine",
       {{"sys/class/dmi/id/sys_vendor", "Microsoft Corporation"},
        {"sys/class/dmi/id/product_name", "Virtual Machine"}},
       "microsoft",
       std::nullopt},
      {"the device tree's node",
       {{"proc/device-tree/hypervisor/compatible", dt_kvm}},
       "kvm",
       std::nullopt},
      {"systemd's record",
       {{"run/systemd/container", "systemd-nspawn"}},
       std::nullopt,
       "systemd-nspawn"},
      {"a container manager's record",
       {{"run/host/container-manager", "oci"}},
       std::nullopt,
       "docker"},
      {"a bad record is no word",
       {{"run/systemd/container", "Not A Word!"}},
       std::nullopt,
       std::nullopt},
      {"docker's marker", {{".dockerenv", ""}}, std::nullopt, "docker"},
      {"podman's marker", {{"run/.containerenv", ""}}, std::nullopt, "podman"},
      {"openvz", {{"proc/vz/veinfo", ""}}, std::nullopt, "openvz"},
      {"openvz's host is none",
       {{"proc/vz/veinfo", ""}, {"proc/bc/0", ""}},
       std::nullopt,
       std::nullopt},
      {"wsl",
       {{"proc/sys/kernel/osrelease", "5.15.90.1-microsoft-standard-WSL2"}},
       std::nullopt,
       "wsl"},
      {"a container on a hypervisor",
       {{"sys/class/dmi/id/sys_vendor", "QEMU"}, {".dockerenv", ""}},
       "qemu",
       "docker"},
  };
  for (const VirtualizationCase& test : cases) {
    FakeRoot root;
    for (const auto& [file, text] : test.files) root.Write(file, text);
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    const qo::machine::Virtualization found = qo::machine::ReadVirtualization(files);
    // Both answers are compared in each case, so a source for one that also set the other would
    // fail here.
    EXPECT_EQ(found.hypervisor, test.hypervisor) << test.what;
    EXPECT_EQ(found.container, test.container) << test.what;
  }
}

// ---- Operating system ----------------------------------------------------------------------

TEST(HostOperatingSystem, PrettyNameUnquoted) {
  // The name comes back as a shell would see it: quotes of either sort removed and backslash
  // escapes undone. The key has to match whole, so PRETTY_NAMES is not taken. An empty last
  // assignment gives no name and does not fall back to the one before it.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      // As a shell sourcing the file: the last assignment wins.
      {"PRETTY_NAME=\"Halvern OS 2\"\nPRETTY_NAME=\"Halvern OS 3\"\n", "Halvern OS 3"},
      {"PRETTY_NAME=\"Halvern OS 2\"\nPRETTY_NAME=\n", std::nullopt},
      // A NUL would cut the name short wherever it went: refused, as in DMI texts.
      {std::string("PRETTY_NAME=\"Halvern\0OS\"\n", 25), std::nullopt},
      // A name is bounded, cut before a character that would not fit.
      {"PRETTY_NAME=" + std::string(255, 'H') + "\xC3\xA9s\n", std::string(255, 'H')},
      {"PRETTY_NAME=\"Halvern OS 3\"\n", "Halvern OS 3"},
      {"NAME=x\nPRETTY_NAME='Halvern \"3\"'\n", "Halvern \"3\""},
      {"PRETTY_NAME=Halvern\\ OS\n", "Halvern OS"},
      {"PRETTY_NAME=\"a \\\"b\\\" \\$c\"\n", "a \"b\" $c"},
      {"PRETTY_NAMES=\"no\"\n", std::nullopt},
      {"PRETTY_NAME=\"\"\n", std::nullopt},
      {"ID=halvern\n", std::nullopt}};
  for (const auto& [text, name] : cases) {
    EXPECT_EQ(qo::machine::OSReleaseValue(text, "PRETTY_NAME"), name) << text;
  }
}

TEST(HostOperatingSystem, EtcFirstThenUsrLib) {
  FakeRoot root;
  root.Write("usr/lib/os-release", "PRETTY_NAME=\"Halvern OS (vendor)\"\n");
  {
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    EXPECT_EQ(qo::machine::ReadOSPrettyName(files), "Halvern OS (vendor)");
    // No osrelease file exists below this root yet, and the running system's own release must not
    // stand in for it.
    EXPECT_EQ(qo::machine::ReadKernelRelease(files), std::nullopt);
  }
  // The usr/lib file stays in place, so the answer below shows that etc is preferred, not just
  // that it is read.
  root.Write("etc/os-release", "PRETTY_NAME=\"Halvern OS (admin)\"\n");
  root.Write("proc/sys/kernel/osrelease", "6.1.0-tiv\n");
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  EXPECT_EQ(qo::machine::ReadOSPrettyName(files), "Halvern OS (admin)");
  EXPECT_EQ(qo::machine::ReadKernelRelease(files), "6.1.0-tiv");
}

}  // namespace
