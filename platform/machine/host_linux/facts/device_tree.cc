// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/device_tree.h"

#include "common/text.h"

namespace qo::machine {

std::string DeviceTreeBase(const HostFiles& files) {
  return files.Exists("proc/device-tree") ? "proc/device-tree/" : "sys/firmware/devicetree/base/";
}

std::optional<std::string> DeviceTreeString(const HostFiles& files, const std::string& path) {
  std::optional<std::string> text = files.Read(path, kQoFileSysfsValue);
  if (!text) return std::nullopt;
  std::string first = text->substr(0, text->find('\0'));
  if (first.empty() || !common::IsValidUTF8(first)) return std::nullopt;
  return first;
}

std::string NameFromCompatible(std::string_view compatible) {
  std::string name;
  bool word_start = true;
  for (char c : compatible) {
    if (c == ',' || c == '-' || c == '_') {
      if (!name.empty() && name.back() != ' ') name += ' ';
      word_start = true;
      continue;
    }
    name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return std::string(common::Trim(name));
}

}  // namespace qo::machine
