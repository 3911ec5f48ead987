// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/udev_database.h"

#include "common/text.h"

namespace qo::machine {

// Turns the text of udev's DMI record into a map of names to values; the reader below fetches the
// text from the host files and passes it here.
UdevProperties ParseUdevProperties(std::string_view text) {
  UdevProperties properties;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = common::TakePiece(rest, '\n');
    if (line.substr(0, 2) != "E:") continue;
    line.remove_prefix(2);
    // The first '=' splits, so a value may hold more: "E:A=b=c" gives "A" and "b=c".
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace leaves a name already present untouched, so the earlier line wins.
    properties.emplace(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  return properties;
}

std::optional<UdevProperties> ReadUdevDmiProperties(const HostFiles& files) {
  const std::optional<std::string>& text = files.UdevDmiRecord();
  // A readable record without properties gives an empty map instead.
  if (!text) return std::nullopt;
  return ParseUdevProperties(*text);
}

}  // namespace qo::machine
