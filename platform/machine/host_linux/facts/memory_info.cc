// SPDX-License-Identifier: MIT
// The kernel's total RAM from proc/meminfo ("MemTotal:  16318412 kB").
#include <string>
#include <string_view>

#include "common/text.h"
#include "machine/host_linux/facts/memory_info.h"

namespace qo::machine {

// Finds the MemTotal line of proc/meminfo and turns its figure from kibibytes into bytes, giving
// nullopt when the file, the line or a usable number is lacking.
std::optional<uint64_t> ReadMemTotalBytes(const HostFiles& files) {
  std::optional<std::string> text = files.Read("proc/meminfo", kQoFileSystemTable);
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::string_view line = common::TakePiece(rest, '\n');
    constexpr std::string_view kLabel = "MemTotal:";
    if (line.substr(0, kLabel.size()) != kLabel) continue;
    line.remove_prefix(kLabel.size());
    line = common::Trim(line);
    size_t unit = line.find(' ');
    std::optional<uint64_t> kibibytes = ParseUnsigned(line.substr(0, unit));
    // A bare number without a unit passes too, but any unit other than "kB" rejects the value
    // instead of letting it be scaled wrongly.
    if (!kibibytes || (unit != std::string_view::npos && common::Trim(line.substr(unit)) != "kB")) {
      return std::nullopt;
    }
    // Checked before multiplying, since an unsigned product past 64 bits would wrap to a small
    // size.
    if (*kibibytes > UINT64_MAX / 1024) return std::nullopt;
    return *kibibytes * 1024;
  }
  return std::nullopt;
}

}  // namespace qo::machine
