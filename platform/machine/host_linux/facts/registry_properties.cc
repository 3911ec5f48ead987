// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/registry_properties.h"

#include <optional>
#include <string>
#include <vector>

#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/memory_devices.h"
#include "machine/host_linux/facts/processor_brand.h"

namespace qo::machine {
namespace {

// Turns facts about the host into named registry properties. Each function starts from an empty
// list and adds an entry only when its source gave a value, so an empty list means the fact is not
// known. Some read through HostFiles, while the processor ones use facts already gathered. Texts
// go out in two forms, a plain string or bytes with a closing zero, and a reader of the property
// must expect the right one.
constexpr uint8_t kMemoryNotUpgradable = 2;

// An empty text still gives one byte, the closing zero.
Bytes TextWithZero(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

}  // namespace

Properties SerialNumberProperty(const HostFiles& files) {
  Properties properties;
  if (auto serial = ReadDmiText(files, "product_serial")) {
    properties.emplace_back("IOPlatformSerialNumber", *serial);
  }
  return properties;
}

Properties PlatformFeatureProperty(const HostFiles& files) {
  Properties properties;
  switch (ReadMemoryMounting(files)) {
    case MemoryMounting::kSoldered:
      // The flag sits in the first of eight bytes, so the word reads as 2 in little-endian order.
      properties.emplace_back("platform-feature", Bytes{kMemoryNotUpgradable, 0, 0, 0, 0, 0, 0, 0});
      break;
    case MemoryMounting::kSocketed: properties.emplace_back("platform-feature", Bytes(8, 0)); break;
    case MemoryMounting::kUnknown: break;
  }
  return properties;
}

Properties BoardIdProperty(const HostFiles& files) {
  Properties properties;
  if (auto board = ReadDmiText(files, "board_name")) {
    properties.emplace_back("board-id", TextWithZero(*board));
  }
  return properties;
}

Properties CPUTypeProperty(const ProcessorFacts& processor) {
  Properties properties;
  // There are two ways to end without a type: no brand was read, or CPUTypeForBrand has none for
  // it.
  if (!processor.brand) return properties;
  if (std::optional<Bytes> type = CPUTypeForBrand(*processor.brand)) {
    properties.emplace_back("cpu-type", std::move(*type));
  }
  return properties;
}

Properties ProcessorNameProperty(const ProcessorFacts& processor) {
  Properties properties;
  if (processor.name) properties.emplace_back("processor-name", *processor.name);
  return properties;
}

Properties ChassisTypeProperty(const HostFiles& files) {
  Properties properties;
  if (auto chassis = ReadChassisName(files)) {
    properties.emplace_back("chassis-type", TextWithZero(*chassis));
  }
  return properties;
}

Properties MemoryDeviceProperties(const HostFiles& files) {
  std::optional<std::vector<MemoryDevice>> devices = ReadMemoryDevices(files);
  // Only a failed read is answered here; a list that was read but is empty still goes to
  // MemoryProperties.
  return devices ? MemoryProperties(*devices) : Properties{};
}

}  // namespace qo::machine
