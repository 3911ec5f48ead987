// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/cpuinfo.h"

#include "common/text.h"

namespace qo::machine {
namespace {

// The lines of `text` that end in a newline, as cpuinfo is read: `field(key, value)` for each
// field (both trimmed, the key not empty, both valid UTF-8; any other line with text is
// skipped), `blank()` for each blank line, which ends a block.
template <class Field, class Blank>
void ReadLines(std::string_view text, Field field, Blank blank) {
  for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (common::Trim(line).empty()) {
      blank();
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = common::Trim(line.substr(0, colon));
    std::string_view value = common::Trim(line.substr(colon + 1));
    if (key.empty() || !common::IsValidUTF8(key) || !common::IsValidUTF8(value)) continue;
    field(key, value);
  }
}

// Whether what was read so far holds every block the facts need: a whole processor block,
// and on Arm (whose blocks name the core type) all of them, to the end of the file. Asked after
// every piece read, so the fields are looked at where they stand, not made.
bool HoldsEnough(std::string_view text) {
  size_t end = text.rfind("\n\n");
  if (end == std::string_view::npos) return false;
  bool processor_block = false;
  bool arm = false;
  ReadLines(
      text.substr(0, end + 1),
      [&](std::string_view key, std::string_view) {
        // "Processor : ARMv7 Processor rev 3 (v7l)" heads an older 32-bit Arm kernel's cpuinfo,
        // which names the core type after the numbered processors.
        if (key == "CPU implementer" || key == "Processor") arm = true;
        // s390 names its per-processor blocks by "cpu number"; every other kernel by
        // "processor".
        if (key == "processor" || key == "cpu number") processor_block = true;
      },
      [] {});
  return processor_block && !arm;
}

}  // namespace

const std::string* CPUInfoBlock::Find(std::string_view key) const {
  for (const auto& [name, value] : fields) {
    if (name == key) return &value;
  }
  return nullptr;
}

const std::string* CPUInfo::First(std::string_view key) const {
  for (const CPUInfoBlock& block : blocks) {
    if (const std::string* value = block.Find(key)) return value;
  }
  return nullptr;
}

CPUInfo ParseCPUInfo(std::string_view text) {
  CPUInfo info;
  bool in_block = false;
  ReadLines(
      text,
      [&](std::string_view key, std::string_view value) {
        if (!in_block) info.blocks.emplace_back();
        in_block = true;
        info.blocks.back().fields.emplace_back(std::string(key), std::string(value));
      },
      [&] { in_block = false; });
  return info;
}

CPUInfo ReadCPUInfo(const HostFiles& files) {
  std::optional<std::string> text = files.ReadPrefix("proc/cpuinfo", kQoFileCPUInfo, HoldsEnough);
  return text ? ParseCPUInfo(*text) : CPUInfo{};
}

}  // namespace qo::machine
