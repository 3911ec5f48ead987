// SPDX-License-Identifier: MIT
// Memory modules from SMBIOS memory-device records (type 17) or from udev's database, and the
// "IODeviceTree:/memory" properties made from them.
#include "machine/host_linux/facts/memory_devices.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "common/text.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/udev_memory_type.h"
#include "machine/host_linux/sources/smbios.h"
#include "machine/host_linux/sources/udev_database.h"
#include "machine/host_linux/tables/smbios_memory_types.h"

namespace qo::machine {
namespace {

constexpr uint8_t kMemoryArray = 16;
constexpr uint8_t kMemoryDevice = 17;
constexpr uint8_t kSystemMemoryUse = 0x03;
constexpr uint8_t kRowOfChips = 0x0B;  // memory device form factor

// Form factors of modules that sit in a slot: SIMM, DIMM, RIMM, SODIMM, SRIMM, FB-DIMM.
bool SocketedFormFactor(uint8_t form_factor) {
  // The row of chips, 0x0B, lies just below the range and stays out of it.
  return form_factor == 0x03 || form_factor == 0x09 || (form_factor >= 0x0C && form_factor <= 0x0F);
}

// Size of a type-17 record: 0 no module, 0xFFFF unknown, 0x7FFF see the extended size;
// bit 15 set means kilobytes, else megabytes.
void ReadSize(const SmbiosStructure& record, MemoryDevice& device) {
  std::optional<uint16_t> size = record.Word(0x0C);
  // An absent size word and a size of 0 both leave the device at its defaults: not populated, no
  // size.
  if (!size || *size == 0) return;
  // Set before the test for 0xFFFF, so a module of unknown size still counts as populated, only
  // without size_bytes. InstalledMemoryBytes relies on that to refuse the total.
  device.populated = true;
  if (*size == 0xFFFF) return;
  constexpr uint64_t kMiB = 1024 * 1024;
  // Tested before the plain case, which would take 0x7FFF for 32767 MiB. An extended value of
  // 0x8000 is 32768 MiB, or 32 GiB; the mask drops bit 31, which is not part of the size.
  if (*size == 0x7FFF) {
    std::optional<uint32_t> extended = record.DWord(0x1C);
    if (extended) device.size_bytes = uint64_t{*extended & 0x7FFFFFFFu} * kMiB;
    return;
  }
  // For example, 0x8200 is 0x200 = 512 KiB, while 0x4000 is 16384 MiB = 16 GiB.
  if (*size & 0x8000) {
    device.size_bytes = uint64_t{*size & 0x7FFFu} * 1024;
  } else {
    device.size_bytes = uint64_t{*size} * kMiB;
  }
}

// A speed word in MT/s: 0 unknown, 0xFFFF "see the extended field" (bits 30:0 of a dword,
// present from SMBIOS 3.3 on, when the record is that long).
uint32_t SpeedField(const SmbiosStructure& record, size_t word_at, size_t extended_at) {
  std::optional<uint16_t> speed = record.Word(word_at);
  if (!speed) return 0;
  if (*speed != 0xFFFF) return *speed;
  std::optional<uint32_t> extended = record.DWord(extended_at);
  return extended ? *extended & 0x7FFFFFFFu : 0;
}

// The speed the module runs at (configured speed, SMBIOS 2.7), else its rated speed.
uint32_t ReadSpeed(const SmbiosStructure& record) {
  // SpeedField returns 0 both for an absent field and for an unknown speed, so either one falls
  // through to the rated speed.
  if (uint32_t configured = SpeedField(record, 0x20, 0x58)) return configured;
  return SpeedField(record, 0x15, 0x54);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // Folds only A to Z, so the result does not depend on the locale.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                           [&](char a, char b) { return lower(a) == lower(b); });
  return found != text.end();
}

// Looks for a sign of soldered memory in the free text the firmware gives as a locator or bank
// name; "OnBoard A" matches in spite of its capitals.
bool SolderedLocator(std::string_view locator) {
  for (std::string_view sign : {"on-board", "onboard", "built-in"}) {
    if (ContainsNoCase(locator, sign)) return true;
  }
  return false;
}

// "LPDDR4" matches and "DDR4" does not. A shorter or empty type is compared as it is, since substr
// only cuts to what is there.
bool SolderedType(std::string_view type) { return type.substr(0, 5) == "LPDDR"; }

// The memory arrays (type 16) by handle, each with whether it holds system memory (not video
// or flash memory).
std::map<uint16_t, bool> MemoryArrays(const std::vector<SmbiosStructure>& structures) {
  std::map<uint16_t, bool> arrays;
  for (const SmbiosStructure& structure : structures) {
    if (structure.type != kMemoryArray) continue;
    std::optional<uint8_t> use = structure.Byte(0x05);
    // An array that does not state its use is entered as false, so its devices are left out. That
    // differs from a handle missing from the map, which InSystemMemory accepts.
    arrays[structure.handle] = use && *use == kSystemMemoryUse;
  }
  return arrays;
}

// A device belongs to system memory when its array holds system memory, or when it names no
// array that exists (some virtual machines point every device at a missing handle).
bool InSystemMemory(const SmbiosStructure& record, const std::map<uint16_t, bool>& arrays) {
  std::optional<uint16_t> array = record.Word(0x04);
  if (!array) return true;
  auto found = arrays.find(*array);
  return found == arrays.end() || found->second;
}

// The ending zero byte is written for an empty text too, so the entry count still matches the
// device count.
void AppendText(Bytes& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

}  // namespace

std::optional<std::vector<MemoryDevice>> ReadSmbiosMemoryDevices(const HostFiles& files) {
  const std::optional<std::string>& table = ReadSmbiosTable(files);
  if (!table) return std::nullopt;
  std::vector<SmbiosStructure> structures = ParseSmbios(*table);
  // Collected in a pass of its own, so a device record may stand before the array it names.
  std::map<uint16_t, bool> arrays = MemoryArrays(structures);
  std::vector<MemoryDevice> devices;
  for (const SmbiosStructure& record : structures) {
    if (record.type != kMemoryDevice || !InSystemMemory(record, arrays)) continue;
    MemoryDevice device;
    ReadSize(record, device);
    // An empty slot keeps speed 0 and an empty type, but its locator and bank are still read
    // below, and it stays in the list.
    if (device.populated) {
      device.speed_mts = ReadSpeed(record);
      std::optional<uint8_t> type = record.Byte(0x12);
      if (type) device.type = tables::SmbiosMemoryTypeName(*type);
    }
    device.locator = record.String(0x10);
    device.bank = record.String(0x11);
    std::optional<uint8_t> form_factor = record.Byte(0x0E);
    // Has to follow the reads of type, locator and bank, which it tests. A device can end up both
    // soldered and socketed, say a DIMM form factor with an "onboard" locator; ReadMemoryMounting
    // lets soldered win.
    device.soldered = (form_factor && *form_factor == kRowOfChips) || SolderedType(device.type) ||
                      SolderedLocator(device.locator) || SolderedLocator(device.bank);
    device.socketed = form_factor && SocketedFormFactor(*form_factor);
    devices.push_back(std::move(device));
  }
  return devices;
}

std::optional<std::vector<MemoryDevice>> ReadUdevMemoryDevices(const HostFiles& files) {
  const std::optional<UdevProperties> record = ReadUdevDmiProperties(files);
  if (!record) return std::nullopt;
  const UdevProperties& properties = *record;
  // A missing property reads as an empty string, so the tests below need no separate case for it.
  auto value = [&](size_t index, const char* field) -> std::string {
    auto found = properties.find("MEMORY_DEVICE_" + std::to_string(index) + "_" + field);
    return found == properties.end() ? std::string() : std::string(common::Trim(found->second));
  };
  std::vector<MemoryDevice> devices;
  // Indexes are taken to run without gaps: the first one that has no property at all ends the
  // list, and 256 bounds the loop.
  for (size_t index = 0; index < 256; ++index) {
    std::string prefix = "MEMORY_DEVICE_" + std::to_string(index) + "_";
    // The properties are ordered by key, so the first key not below the prefix shows whether the
    // index has any property. The underscore at the prefix's end keeps index 1 from matching
    // "MEMORY_DEVICE_10_".
    auto first = properties.lower_bound(prefix);
    if (first == properties.end() || first->first.compare(0, prefix.size(), prefix) != 0) break;
    const UdevMemoryType type = ClassifyUdevMemoryType(value(index, "TYPE"));
    if (!type.system_memory) continue;  // flash, ROM: not system memory
    MemoryDevice device;
    std::optional<uint64_t> size = ParseUnsigned(value(index, "SIZE"));
    // Counts as populated unless PRESENT is "0" or the size is 0. A size that cannot be parsed
    // stands in as 1 here, which leaves the module populated with its size unknown.
    device.populated = value(index, "PRESENT") != "0" && size.value_or(1) != 0;
    if (device.populated) {
      device.size_bytes = size;
      std::optional<uint64_t> speed = ParseUnsigned(value(index, "CONFIGURED_SPEED_MTS"));
      if (!speed || *speed == 0) speed = ParseUnsigned(value(index, "SPEED_MTS"));
      // A speed too large for 32 bits becomes 0, unknown, instead of being truncated.
      device.speed_mts = speed && *speed <= UINT32_MAX ? static_cast<uint32_t>(*speed) : 0;
      device.type = type.name;
    }
    device.locator = value(index, "LOCATOR");
    device.bank = value(index, "BANK_LOCATOR");
    const std::string form_factor = value(index, "FORM_FACTOR");
    device.soldered = ContainsNoCase(form_factor, "Row Of Chips") || SolderedType(device.type) ||
                      SolderedLocator(device.locator) || SolderedLocator(device.bank);
    // The substring test also covers the longer names: "SODIMM" and "FB-DIMM" contain "DIMM", and
    // "SRIMM" contains "RIMM".
    device.socketed = ContainsNoCase(form_factor, "DIMM") || ContainsNoCase(form_factor, "SIMM") ||
                      ContainsNoCase(form_factor, "RIMM");
    devices.push_back(std::move(device));
  }
  if (devices.empty()) return std::nullopt;
  return devices;
}

std::optional<std::vector<MemoryDevice>> ReadMemoryDevices(const HostFiles& files) {
  std::optional<std::vector<MemoryDevice>> devices = ReadSmbiosMemoryDevices(files);
  // A readable table that yields no device also falls through to udev, not just an unreadable one.
  if (devices && !devices->empty()) return devices;
  return ReadUdevMemoryDevices(files);
}

std::optional<uint64_t> InstalledMemoryBytes(const std::vector<MemoryDevice>& devices) {
  uint64_t total = 0;
  bool any = false;
  for (const MemoryDevice& device : devices) {
    if (!device.populated) continue;
    // Compares against the room left before adding, so the sum cannot wrap. A single unknown size
    // voids the whole total, since the rest would understate the memory.
    if (!device.size_bytes || *device.size_bytes > UINT64_MAX - total) return std::nullopt;
    total += *device.size_bytes;
    any = true;
  }
  if (!any || total == 0) return std::nullopt;
  return total;
}

MemoryMounting ReadMemoryMounting(const HostFiles& files) {
  std::optional<std::vector<MemoryDevice>> devices = ReadMemoryDevices(files);
  const std::vector<MemoryDevice> none;
  bool any_populated = false, all_socketed = true;
  for (const MemoryDevice& device : devices ? *devices : none) {
    if (!device.populated) continue;
    // One soldered device decides the answer, even beside modules in slots.
    if (device.soldered) return MemoryMounting::kSoldered;
    any_populated = true;
    all_socketed = all_socketed && device.socketed;
  }
  bool has_dmi = files.FirmwareText("sys/class/dmi/id/product_name") ||
                 files.FirmwareText("sys/class/dmi/id/sys_vendor");
  // Comes before the socketed answer, so a board with a device tree model and neither DMI text
  // counts as soldered whatever form its modules report.
  if (!has_dmi && ReadDeviceTreeModel(files)) return MemoryMounting::kSoldered;
  // all_socketed starts out true, so any_populated is needed to keep a machine with no populated
  // device from being called socketed.
  return any_populated && all_socketed ? MemoryMounting::kSocketed : MemoryMounting::kUnknown;
}

Properties MemoryProperties(const std::vector<MemoryDevice>& devices) {
  // Each buffer gets one entry a device in the same order, so entry n describes the same slot in
  // all four. slots alone starts with four zero bytes ahead of its first name.
  Bytes speeds, types, slots(4, 0), reg;
  bool any_speed = false, any_type = false;
  for (const MemoryDevice& device : devices) {
    any_speed = any_speed || (device.populated && device.speed_mts != 0);
    any_type = any_type || (device.populated && !device.type.empty());
    // The MT/s figure is written with the unit "MHz", as in "3200 MHz". Empty slots and unknown
    // speeds give "0 MHz" so that the positions still match.
    AppendText(speeds, std::to_string(device.populated ? device.speed_mts : 0) + " MHz");
    AppendText(types, device.populated ? device.type : std::string());
    std::string name = device.locator;
    // Locator and bank join as "ChannelA-DIMM0/BANK 0"; without a locator the bank stands alone,
    // with no slash.
    if (!device.bank.empty()) name += (name.empty() ? "" : "/") + device.bank;
    AppendText(slots, name);
    // One 8-byte record a slot: the module size in bytes, big-endian; nonzero when populated.
    uint64_t record = device.populated ? device.size_bytes.value_or(1) : 0;
    // Highest byte first: 8 GiB is 0x200000000 and gives 00 00 00 02 00 00 00 00. A populated
    // module of unknown size is written as 1, which tells it from an empty slot's 0.
    for (int shift = 56; shift >= 0; shift -= 8)
      reg.push_back(static_cast<uint8_t>(record >> shift));
  }
  Properties properties;
  // Without this, an empty list would still yield "slot-names" with just its four leading bytes,
  // and an empty "reg".
  if (devices.empty()) return properties;
  if (any_speed) properties.emplace_back("dimm-speeds", std::move(speeds));
  if (any_type) properties.emplace_back("dimm-types", std::move(types));
  properties.emplace_back("slot-names", std::move(slots));
  properties.emplace_back("reg", std::move(reg));
  return properties;
}

}  // namespace qo::machine
