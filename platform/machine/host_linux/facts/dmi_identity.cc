// SPDX-License-Identifier: MIT
// Identity texts from sys/class/dmi/id and the device tree.
#include <algorithm>
#include <iterator>

#include "common/text.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/firmware_names.h"
#include "machine/host_linux/tables/chassis_names.h"

namespace qo::machine {
namespace {

// The text with blanks and trailing zero bytes trimmed off.
std::string_view Trimmed(std::string_view text) {
  // Blanks and zero bytes can alternate at the end, so each zero byte removed is followed by
  // another trim: "Model B \0" first loses the zero byte, then the blank, and becomes "Model B".
  std::string_view trimmed = common::Trim(text);
  while (!trimmed.empty() && trimmed.back() == '\0')
    trimmed = common::Trim(trimmed.substr(0, trimmed.size() - 1));
  // The view still points into the caller's text, so it must not outlive it.
  return trimmed;
}

// SMBIOS chassis types (type 3, byte 5; bit 7 is the lock flag).
const char* ChassisName(uint64_t code) {
  // With the lock flag set, 0x83 becomes 3 and finds the same name as an unlocked chassis.
  code &= 0x7F;
  if (code >= std::size(tables::kChassisNames)) return nullptr;
  return tables::kChassisNames[code];
}

// A UUID file's text; all zeros or all ones mean the firmware left it unset.
std::optional<UUIDBytes> UsableUUID(std::string_view text) {
  std::optional<UUIDBytes> bytes = common::ParseUUID(common::Trim(text));
  if (!bytes) return std::nullopt;
  uint8_t first = (*bytes)[0];
  // Only a repeated 0x00 or 0xFF counts as unset; sixteen bytes of 0x11 would still be accepted.
  bool all_same = std::all_of(bytes->begin(), bytes->end(), [&](uint8_t b) { return b == first; });
  if (all_same && (first == 0 || first == 0xFF)) return std::nullopt;  // unset
  return bytes;
}

}  // namespace

TextProblem FirmwareTextProblem(std::string_view text) {
  std::string_view trimmed = Trimmed(text);
  if (trimmed.empty() || IsFirmwarePlaceholder(trimmed)) return TextProblem::kPlaceholder;
  // A zero byte is valid UTF-8, so it needs its own search; the trailing ones are already trimmed,
  // which leaves only those inside the text.
  if (!common::IsValidUTF8(trimmed) || trimmed.find('\0') != std::string_view::npos) {
    return TextProblem::kNotText;
  }
  return TextProblem::kNone;
}

std::optional<std::string> UsableFirmwareText(std::optional<std::string> text) {
  if (!text || FirmwareTextProblem(*text) != TextProblem::kNone) return std::nullopt;
  return std::string(Trimmed(*text));
}

bool IsUsableUUIDText(std::string_view text) { return UsableUUID(text).has_value(); }

std::optional<std::string> ReadDmiText(const HostFiles& files, std::string_view file) {
  return UsableFirmwareText(files.FirmwareText("sys/class/dmi/id/" + std::string(file)));
}

std::optional<std::string> ReadDeviceTreeModel(const HostFiles& files) {
  if (auto model = UsableFirmwareText(files.FirmwareText("proc/device-tree/model"))) return model;
  return UsableFirmwareText(files.FirmwareText("sys/firmware/devicetree/base/model"));
}

std::optional<std::string> ReadProductName(const HostFiles& files) {
  if (auto name = ReadDmiText(files, "product_name")) return name;
  return ReadDeviceTreeModel(files);
}

std::optional<std::string> ReadMarketingName(const HostFiles& files) {
  std::optional<std::string> name = ReadProductName(files);
  // A version alone is never returned: without a name there is nothing for it to qualify.
  if (!name) return std::nullopt;
  std::optional<std::string> version = ReadDmiText(files, "product_version");
  // Firmware that repeats the name as the version would otherwise give the same words twice.
  if (version && *version != *name) return *name + " " + *version;
  return name;
}

std::optional<std::string> ReadChassisName(const HostFiles& files) {
  std::optional<std::string> text = files.FirmwareText("sys/class/dmi/id/chassis_type");
  std::optional<uint64_t> code = text ? ParseUnsigned(*text) : std::nullopt;
  if (!code) return std::nullopt;
  const char* name = ChassisName(*code);
  if (name == nullptr) return std::nullopt;
  return std::string(name);
}

std::optional<UUIDBytes> ReadHostUUID(const HostFiles& files) {
  if (auto text = files.FirmwareText("sys/class/dmi/id/product_uuid")) {
    // An unset or malformed DMI UUID falls through to the machine id just as an unreadable file
    // does.
    if (auto uuid = UsableUUID(*text)) return uuid;
  }
  // The machine id passes the same filter, so all zeros here also yield nullopt.
  if (auto text = files.Read("etc/machine-id", kQoFileSysfsValue)) return UsableUUID(*text);
  return std::nullopt;
}

}  // namespace qo::machine
