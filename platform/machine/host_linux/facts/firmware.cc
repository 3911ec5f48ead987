// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/firmware.h"

#include "common/text.h"
#include "machine/host_linux/facts/device_tree.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/sources/smbios.h"
#include "machine/host_linux/tables/firmware_files.h"

namespace qo::machine {
namespace {

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // An empty text has no digit to reject in the loop, so it is refused here.
  return !text.empty();
}

// The device tree's firmware node: its maker and model from "compatible"; the version the
// boot loader leaves in /chosen.
FirmwareFacts ReadDeviceTreeFirmware(const HostFiles& files) {
  FirmwareFacts facts;
  const std::string base = DeviceTreeBase(files);
  // Without a "compatible" text the boot loader's version is not looked up either, and the facts
  // stay empty. The date is never set on this path.
  if (std::optional<std::string> compatible =
          DeviceTreeString(files, base + "firmware/compatible")) {
    facts.vendor = NameFromCompatible(*compatible);
    facts.version = DeviceTreeString(files, base + "chosen/u-boot,version");
  }
  return facts;
}

}  // namespace

std::optional<std::string> FirmwareDate(std::string_view dmi_date) {
  std::string_view rest = dmi_date;
  std::string_view month = common::TakePiece(rest, '/');
  std::string_view day = common::TakePiece(rest, '/');
  std::string_view year = rest;
  if (month.size() != 2 || day.size() != 2 || (year.size() != 4 && year.size() != 2) ||
      !AllDigits(month) || !AllDigits(day) || !AllDigits(year)) {
    return std::string(dmi_date);
  }
  // A month past 12 or a day past 31 is no date at all ("13/45/2023").
  const int month_number = (month[0] - '0') * 10 + (month[1] - '0');
  const int day_number = (day[0] - '0') * 10 + (day[1] - '0');
  if (month_number < 1 || month_number > 12 || day_number < 1 || day_number > 31) {
    return std::nullopt;
  }
  std::string full_year(year);
  if (year.size() == 2) full_year = (year >= "80" ? "19" : "20") + full_year;
  return full_year + "-" + std::string(month) + "-" + std::string(day);
}

FirmwareFacts ReadFirmwareFacts(const HostFiles& files) {
  FirmwareFacts facts;
  facts.vendor = ReadDmiText(files, "bios_vendor");
  facts.version = ReadDmiText(files, "bios_version");
  std::optional<std::string> date = ReadDmiText(files, "bios_date");
  if (!facts.vendor && !facts.version && !date) {
    // A root whose kernel made no bios_* files but holds the SMBIOS table: the texts the
    // kernel makes of the table's BIOS record, trimmed as the files' are.
    if (const std::optional<std::string>& table = files.SmbiosTable()) {
      constexpr FirmwareFile kBiosFiles[] = {firmware::kBiosVendor, firmware::kBiosVersion,
                                             firmware::kBiosDate};
      std::map<std::string, std::string, std::less<>> texts = DmiTextsOfTable(*table, kBiosFiles);
      auto text = [&](const char* name) -> std::optional<std::string> {
        auto found = texts.find(name);
        if (found == texts.end()) return std::nullopt;
        return UsableFirmwareText(found->second);
      };
      facts.vendor = text("bios_vendor");
      facts.version = text("bios_version");
      date = text("bios_date");
    }
  }
  if (date) facts.date = FirmwareDate(*date);
  if (!facts.vendor && !facts.version && !facts.date) return ReadDeviceTreeFirmware(files);
  return facts;
}

Properties FirmwareProperties(const FirmwareFacts& facts) {
  Properties properties;
  if (facts.vendor) properties.emplace_back("firmware-vendor", *facts.vendor);
  if (facts.version) properties.emplace_back("firmware-version", *facts.version);
  if (facts.date) properties.emplace_back("firmware-date", *facts.date);
  return properties;
}

}  // namespace qo::machine
