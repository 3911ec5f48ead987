// SPDX-License-Identifier: MIT
// Display controllers on fake PCI trees: the name each gets (udev's database, pci.ids, the table
// of virtual GPUs, the vendor with its ids) and its kind from its place on the buses (a
// processor's graphics, a card, a management controller's VGA). Where a case names a real maker,
// it is because the reader tidies what real PCI databases write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "machine/host_linux/fact_rows.h"
#include "machine/host_linux/facts/graphics.h"
#include "machine/host_linux/facts/pci_names.h"

namespace {

using host_test::FakeRoot;
using qo::machine::GPUKind;
using qo::machine::HostFiles;

// One PCI function of a fake machine: where it sits and what its sysfs files say. A case lists
// every function it needs, including ones that are no display, because a GPU's neighbours in its
// slot can decide its kind.
struct Function {
  // The defaults keep the usual case to three strings: a VGA controller (class 03, subclass 00, as
  // the end of kPCIIds lists it) that udev has no entry for.
  Function(std::string at, std::string vendor_id, std::string device_id,
           std::string class_code = "0x030000", std::string udev_entry = "")
      : place(std::move(at)),
        vendor(std::move(vendor_id)),
        device(std::move(device_id)),
        pci_class(std::move(class_code)),
        udev(std::move(udev_entry)) {}
  std::string place;  // below sys/devices: "pci0000:00/0000:00:01.0/0000:01:00.0"
  // Written with the "0x" that sysfs uses, while pci.ids keys are bare hex, as are the ids in an
  // expected name such as "Tivworks 1f4a:7777".
  std::string vendor, device;
  // Class, subclass and interface, two hex digits each. The leading 03 marks a display, so
  // 0x030200 and 0x038000 count as well as 0x030000. Functions of other classes, such as the audio
  // at 0x040300, must add no entry to the expected text.
  std::string pci_class;
  std::string udev;  // the udev database's entry; empty: none
};

// Lays out one function as sysfs does: a folder of one-line files at its place in the device tree,
// and a link to that folder under the PCI bus. The link is made, not replaced, so create_symlink
// throws if two functions of one root share an address.
void AddFunction(const FakeRoot& root, const Function& function) {
  const std::string folder = "sys/devices/" + function.place + "/";
  root.Write(folder + "class", function.pci_class + "\n");
  root.Write(folder + "vendor", function.vendor + "\n");
  root.Write(folder + "device", function.device + "\n");
  // The address is the last part of the place: "pci0000:00/0000:00:01.0/0000:01:00.0" gives
  // "0000:01:00.0". The parts before it are the bridges above the function.
  const std::string address = function.place.substr(function.place.rfind('/') + 1);
  // create_symlink makes no parent folders, so this comes first. From the second function on, the
  // folder exists already and the call does nothing.
  std::filesystem::create_directories(root.path() / "sys/bus/pci/devices");
  // The target is resolved from the link's own folder: three steps up from sys/bus/pci/devices is
  // sys, then down into devices. Being relative, it stays inside the fake root, where an absolute
  // /sys path would lead to the real machine.
  std::filesystem::create_symlink("../../../devices/" + function.place,
                                  root.path() / "sys/bus/pci/devices" / address);
  // No file at all stands for a device udev does not know, so the name must come from another
  // source.
  if (!function.udev.empty()) root.Write("run/udev/data/+pci:" + address, function.udev);
}

// A pci.ids of the makers the cases use, as the database writes them.
constexpr const char kPCIIds[] =
    "# a few vendors\n"
    "10de  NVIDIA Corporation\n"
    "\t2504  GA106 [GeForce RTX 3060 Lite Hash Rate]\n"
    "\t1eb8  TU104GL [Tesla T4]\n"
    "\t25a2  GA107M [GeForce RTX 3050 Mobile]\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t1638  Cezanne [Radeon Vega Series / Radeon Vega Mobile Series]\n"
    "\t73df  Navi 22 [Radeon RX 6700/6700 XT/6750 XT / 6800M/6850M XT]\n"
    "\t1636  Renoir [Radeon RX Vega 6 (Ryzen 4000/5000 Mobile Series)]\n"
    "1022  Advanced Micro Devices, Inc. [AMD]\n"
    "\t1649  VanGogh PSP/CCP\n"
    "8086  Intel Corporation\n"
    "\t2e22  4 Series Chipset Integrated Graphics Controller\n"
    "\t2e23  4 Series Chipset Integrated Graphics Controller\n"
    "\t5917  UHD Graphics 620\n"
    "\t56a0  DG2 [Arc A770]\n"
    "1a03  ASPEED Technology, Inc.\n"
    "\t2000  ASPEED Graphics Family\n"
    "102b  Matrox Electronics Systems Ltd.\n"
    "\t0522  MGA G200e [Pilot] ServerEngines (SEP1)\n"
    "\t0532  MGA G200eW WPCM450\n"
    "\t0519  MGA 2064W [Millennium]\n"
    "\t051a  MGA 1064SG [Mystique]\n"
    "1039  Silicon Integrated Systems [SiS]\n"
    "\t6330  661/741/760 PCI/AGP or 662/761Gx PCIE VGA Display Adapter\n"
    "1106  VIA Technologies, Inc.\n"
    "\t3230  K8M890CE/K8N890CE [Chrome 9]\n"
    "15ad  VMware\n"
    "\t0405  SVGA II Adapter\n"
    "1af4  Red Hat, Inc.\n"
    "\t1050  Virtio 1.0 GPU\n"
    "1f4a  Tivworks Corporation\n"
    "\t3e92  TG9 [Tivra 620 Graphics]\n"
    "1e2b  Halvern Devices, Inc. [HDV/HDX]\n"
    "\t1c8d  HX40M [Vireo HX 40]\n"
    "1e2c  HALVERN SYSTEMS\n"
    "\t0001  HALVERN Pilot VGA\n"
    "C 03  Display controller\n"
    "\t00  VGA compatible controller\n";

struct GPUCase {
  const char* what;
  std::vector<Function> functions;
  // The order is that of the devices' own addresses, not of the bridges above them: a card at
  // 0000:01:00.0 follows graphics at 0000:00:02.0 although its port, 0000:00:01.0, comes before
  // them.
  const char* expected;  // "kind:name|kind:name", bus order
  // When false, no pci.ids is written and the name must come from elsewhere: the same virtio ids
  // give "Red Hat Virtio 1.0 GPU" with the file and "Virtio GPU" without it.
  bool with_pci_ids = true;
};

std::string KindLetter(GPUKind kind) {
  // There is no default, so a compiler that checks switches over enums can report a new kind left
  // out here. A value outside the three falls through to "?", which no expected text contains.
  switch (kind) {
    case GPUKind::kIntegrated: return "I";
    case GPUKind::kDiscrete: return "D";
    case GPUKind::kOnboard: return "O";
  }
  return "?";
}

// Joins the devices in the order the reader returned them, without sorting, so a comparison checks
// order and count as well as names and kinds. No devices give an empty string, and a device
// without a name still shows its kind, as in "D:".
std::string Described(const std::vector<qo::machine::GraphicsDevice>& devices) {
  std::string text;
  for (const auto& device : devices) {
    if (!text.empty()) text += "|";
    text += KindLetter(device.kind) + ":" + device.name;
  }
  return text;
}

// Both prefixes end in a slash, ready for a function's address. They are plain pointers, so the
// cases wrap them in std::string before adding a literal; two pointers cannot be added.
const char* const kRootPort = "pci0000:00/0000:00:01.0/";
// In the cases, graphics below this bridge share their slot with a function of vendor 0x1022 and
// are expected as "I". Cards below kRootPort have their slot to themselves or share it with an
// audio function of their own maker, and are expected as "D".
const char* const kAPUBridge = "pci0000:00/0000:00:08.1/";

// Expected names follow the database text. A bracket that ends a device's entry replaces the
// chip's name: "GA106 [GeForce RTX 3060 Lite Hash Rate]" loses "GA106". One in the middle stays,
// as in "MGA G200e [Pilot] ServerEngines (SEP1)". For a vendor, the first of the bracketed short
// names is used, so "[AMD/ATI]" gives "AMD".
const GPUCase kGPUCases[] = {
    // Makers as their databases write them, legal and generic words dropped, never twice.
    {"a card: the maker's capitals kept",
     {{std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x2504"}},
     "D:NVIDIA GeForce RTX 3060 Lite Hash Rate"},
    {"a short name in brackets",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1002", "0x73df"}},
     "D:AMD Radeon RX 6700/6700 XT/6750 XT / 6800M/6850M XT"},
    {"a processor's graphics on the root bus",
     {{"pci0000:00/0000:00:02.0", "0x8086", "0x5917"}},
     "I:Intel UHD Graphics 620"},
    {"an add-in card of the processor's maker",
     {{std::string(kRootPort) + "0000:03:00.0", "0x8086", "0x56a0"}},
     "D:Intel Arc A770"},
    {"a short name in brackets of a vendor with generic words",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1039", "0x6330"}},
     "D:SiS 661/741/760 PCI/AGP or 662/761Gx PCIE VGA Display Adapter"},
    {"a marketing name in brackets",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1106", "0x3230"}},
     "D:VIA Chrome 9"},
    {"an old card's marketing name",
     {{std::string(kRootPort) + "0000:01:00.0", "0x102b", "0x051a"}},
     "D:Matrox Mystique"},
    {"fictional maker with a corporation",
     {{"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92"}},
     "I:Tivworks Tivra 620 Graphics"},
    {"a shouting maker keeps its letters, once",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1e2c", "0x0001"}},
     "D:HALVERN Pilot VGA"},
    // Management controllers' VGA: on the board, wherever it sits.
    {"a management VGA behind the board's bridge",
     {{"pci0000:00/0000:00:1c.5/0000:03:00.0/0000:04:00.0", "0x1a03", "0x2000"}},
     "O:ASPEED Graphics Family"},
    {"a management VGA on the root bus",
     {{"pci0000:00/0000:00:1e.0", "0x1a03", "0x2000"}},
     "O:ASPEED Graphics Family"},
    {"a management VGA beside a compute card",
     {{std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x1eb8", "0x030200"},
      {"pci0000:00/0000:00:1c.5/0000:03:00.0/0000:04:00.0", "0x1a03", "0x2000"}},
     "D:NVIDIA Tesla T4|O:ASPEED Graphics Family"},
    {"a server's Matrox behind a bridge",
     {{"pci0000:00/0000:00:1e.0/0000:01:03.0", "0x102b", "0x0522"}},
     "O:Matrox MGA G200e [Pilot] ServerEngines (SEP1)"},
    {"another Matrox server part",
     {{"pci0000:00/0000:00:1e.0/0000:01:04.0", "0x102b", "0x0532"}},
     "O:Matrox MGA G200eW WPCM450"},
    // A processor's graphics behind its internal bridge, beside the processor's own functions.
    {"an APU's graphics behind its internal bridge",
     {{std::string(kAPUBridge) + "0000:05:00.0", "0x1002", "0x1638"},
      {std::string(kAPUBridge) + "0000:05:00.2", "0x1022", "0x1649", "0x108000"}},
     "I:AMD Radeon Vega Series / Radeon Vega Mobile Series"},
    {"an APU with a card of the same maker",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1002", "0x73df"},
      {std::string(kRootPort) + "0000:01:00.1", "0x1002", "0xab28", "0x040300"},
      {std::string(kAPUBridge) + "0000:05:00.0", "0x1002", "0x1636"},
      {std::string(kAPUBridge) + "0000:05:00.3", "0x1022", "0x1639", "0x0c0330"}},
     "D:AMD Radeon RX 6700/6700 XT/6750 XT / 6800M/6850M XT|"
     "I:AMD Radeon RX Vega 6 (Ryzen 4000/5000 Mobile Series)"},
    {"a card with its own audio function is still a card",
     {{std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x2504"},
      {std::string(kRootPort) + "0000:01:00.1", "0x10de", "0x228e", "0x040300"}},
     "D:NVIDIA GeForce RTX 3060 Lite Hash Rate"},
    // Two-GPU laptops.
    {"a laptop's processor graphics and its card",
     {{"pci0000:00/0000:00:02.0", "0x8086", "0x5917"},
      {std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x25a2", "0x030200"}},
     "I:Intel UHD Graphics 620|D:NVIDIA GeForce RTX 3050 Mobile"},
    {"a fictional two-GPU laptop",
     {{"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92"},
      {std::string(kRootPort) + "0000:01:00.0", "0x1e2b", "0x1c8d", "0x030200"}},
     "I:Tivworks Tivra 620 Graphics|D:HDV Vireo HX 40"},
    {"an AMD laptop with a card",
     {{std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x25a2", "0x030200"},
      {std::string(kAPUBridge) + "0000:05:00.0", "0x1002", "0x1636"},
      {std::string(kAPUBridge) + "0000:05:00.2", "0x1022", "0x1649", "0x108000"}},
     "D:NVIDIA GeForce RTX 3050 Mobile|I:AMD Radeon RX Vega 6 (Ryzen 4000/5000 Mobile Series)"},
    // A second display function of the same slot is the same GPU.
    {"an old chipset's second display function",
     {{"pci0000:00/0000:00:02.0", "0x8086", "0x2e22"},
      {"pci0000:00/0000:00:02.1", "0x8086", "0x2e23", "0x038000"}},
     "I:Intel 4 Series Chipset Integrated Graphics Controller"},
    {"a fictional chipset's second function",
     {{"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92"},
      {"pci0000:00/0000:00:02.1", "0x1f4a", "0x3e93", "0x038000"}},
     "I:Tivworks Tivra 620 Graphics"},
    {"two cards in two slots stay two",
     {{std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x2504"},
      {"pci0000:00/0000:00:03.0/0000:02:00.0", "0x10de", "0x2504"}},
     "D:NVIDIA GeForce RTX 3060 Lite Hash Rate|D:NVIDIA GeForce RTX 3060 Lite Hash Rate"},
    // Virtual GPUs: from the database where it names them, else the table.
    {"QEMU's standard VGA, in no database",
     {{"pci0000:00/0000:00:02.0", "0x1234", "0x1111"}},
     "I:QEMU Standard VGA"},
    {"a virtio GPU named by pci.ids",
     {{"pci0000:00/0000:00:01.0", "0x1af4", "0x1050"}},
     "I:Red Hat Virtio 1.0 GPU"},
    {"a virtio GPU without a database",
     {{"pci0000:00/0000:00:01.0", "0x1af4", "0x1050"}},
     "I:Virtio GPU",
     false},
    {"VMware's adapter",
     {{"pci0000:00/0000:00:0f.0", "0x15ad", "0x0405"}},
     "I:VMware SVGA II Adapter"},
    {"VirtualBox's adapter without a database",
     {{"pci0000:00/0000:00:02.0", "0x80ee", "0xbeef"}},
     "I:VirtualBox Graphics Adapter",
     false},
    // Where only the vendor is known: the vendor with the ids.
    {"pci.ids knows the vendor only",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1f4a", "0x7777"}},
     "D:Tivworks 1f4a:7777"},
    {"udev knows the vendor only",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1e2d", "0x0042", "0x030000",
       "E:ID_VENDOR_FROM_DATABASE=Halvern Graphics Co., Ltd.\n"}},
     "D:Halvern 1e2d:0042"},
    {"nothing knows the vendor: written by the library from the ids",
     {{std::string(kRootPort) + "0000:01:00.0", "0x1e2e", "0x0042"}},
     "D:"},
    // udev first, its parts as pci.ids writes them.
    {"udev names the device",
     {{"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92", "0x030000",
       "E:ID_VENDOR_FROM_DATABASE=Tivworks Corporation\n"
       "E:ID_MODEL_FROM_DATABASE=TG9 [Tivra 630 Graphics]\n"}},
     "I:Tivworks Tivra 630 Graphics"},
    {"udev's vendor spelled in capitals",
     {{std::string(kRootPort) + "0000:01:00.0", "0x10de", "0x2504", "0x030000",
       "E:ID_VENDOR_FROM_DATABASE=NVIDIA Corporation\n"
       "E:ID_MODEL_FROM_DATABASE=GA106 [GeForce RTX 3060 Lite Hash Rate]\n"}},
     "D:NVIDIA GeForce RTX 3060 Lite Hash Rate"},
};

TEST(HostGPU, NamesAndKindsOfEachFixture) {
  for (const GPUCase& test : kGPUCases) {
    // A new root for each case: many cases reuse 0000:01:00.0, whose link would already exist, and
    // devices of an earlier case would show up in the next.
    FakeRoot root;
    for (const Function& function : test.functions) AddFunction(root, function);
    if (test.with_pci_ids) root.Write("usr/share/misc/pci.ids", kPCIIds);
    const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
    // failing case by its description.
    EXPECT_EQ(Described(qo::machine::ReadGraphicsDevices(files)), test.expected) << test.what;
  }
}

TEST(HostGPU, AddressesInTheOrderOfTheOtherLists) {
  FakeRoot root;
  AddFunction(root, {"pci0000:00/0000:00:02.0", "0x1f4a", "0x3e92"});
  AddFunction(root, {std::string(kRootPort) + "0000:01:00.0", "0x1e2b", "0x1c8d", "0x030200"});
  const HostFiles files(root.path().string(), qo::machine::HostFirmwareFiles());
  const auto properties = qo::machine::GraphicsProperties(qo::machine::ReadGraphicsDevices(files));
  // Stays in place if the property is missing, so a failure tells a missing key from an empty
  // value.
  std::string addresses = "(absent)";
  for (const auto& [key, value] : properties) {
    if (key != "gpu-addresses") continue;
    // std::get throws if the property holds another type than Bytes, which also fails the test.
    const auto& bytes = std::get<qo::machine::Bytes>(value);
    addresses.assign(bytes.begin(), bytes.end());
  }
  // Each address is 12 characters and a closing NUL, so two make 26 bytes. The length must be
  // given, or the string would end at the first NUL. The literal must stay split after "\0":
  // joined up, the zeros that follow would be read as part of the octal escape.
  EXPECT_EQ(addresses, std::string("0000:00:02.0\0"
                                   "0000:01:00.0\0",
                                   26));
}

// A database's name is bounded, cut at a character, and each part checked on its own: a
// sequence split across the vendor and the device is not made whole by joining them.
TEST(HostGPU, NamesAreBoundedAndEachPartIsValidUTF8) {
  struct Case {
    const char* what;
    std::string vendor, device;
    // The joined name expected, empty where the device's part is dropped, even if the vendor's is
    // good. The value "TG" is no name but a mark, which the loop below tests for.
    std::string name;
  };
  const std::string long_vendor(1 << 20, 'T');
  // 127 + 2 = 129 bytes. A cut at 128 would leave the first byte of the character alone, so the
  // expected name gives up the whole character and keeps the 127 letters.
  const std::string accented = std::string(127, 'x') + "\xC3\xA9";  // é straddles byte 128
  // The bytes C2 and 9B form one valid character only when side by side. "\x9B" is a literal of
  // its own because a hex escape takes every hex digit that follows, here the "31". The NUL case
  // passes a length of 4 so that the string does not end at "TG".
  const Case cases[] = {
      {"a part cut to its bound", long_vendor, "TG9",
       std::string(qo::machine::kMostPCIPartBytes, 'T') + " TG9"},
      {"cut before a character that would not fit", "Tivworks", accented,
       "Tivworks " + std::string(127, 'x')},
      {"a vendor ending inside a sequence is left out", "Evil\xC2",
       "\x9B"
       "31mRed",
       "TG"},
      {"a device with a NUL is left out", "Tivworks", std::string("TG\0X", 4), ""},
  };
  for (const Case& test : cases) {
    // Each part goes through EntryPart before anything joins them, the order this test is about.
    qo::machine::PCIDatabaseEntry entry{qo::machine::EntryPart(test.vendor),
                                        qo::machine::EntryPart(test.device)};
    // Here both parts are checked directly, since the joined name is empty as soon as the device
    // is and would not show whether the vendor was dropped too.
    if (test.name == "TG") {
      EXPECT_EQ(entry.vendor, "") << test.what;
      EXPECT_EQ(entry.device, "") << test.what;
      continue;
    }
    EXPECT_EQ(qo::machine::GraphicsName(entry), test.name) << test.what;
    // The joined name has a bound of its own, checked apart from the bound on each part.
    EXPECT_LE(qo::machine::GraphicsName(entry).size(), qo::machine::kMostGraphicsNameBytes);
  }
}

}  // namespace
