// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/os_release.h"

#include "common/text.h"

namespace qo::machine {

// Pulls single values out of small text files that describe the running system. The os-release
// reader picks a file and hands its text to the key lookup, which takes the first line that
// assigns the key and undoes the shell quoting; the kernel release is just trimmed and checked for
// ASCII. Empty or wrongly encoded values come back as nullopt.
std::optional<std::string> OSReleaseValue(std::string_view text, std::string_view key) {
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = common::Trim(common::TakePiece(rest, '\n'));
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') continue;
    std::string_view value = line.substr(key.size() + 1);
    std::string unquoted;
    char quote = 0;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
      quote = value.front();
      value.remove_prefix(1);
    }
    for (size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      // The closing quote ends the value, so text after it is dropped. Inside single quotes a
      // backslash is an ordinary character, as in a shell.
      if (quote != 0 && c == quote) break;
      if (c == '\\' && quote != '\'' && i + 1 < value.size()) {
        unquoted += value[++i];
        continue;
      }
      unquoted += c;
    }
    if (unquoted.empty() || !common::IsValidUTF8(unquoted)) return std::nullopt;
    return unquoted;
  }
  return std::nullopt;
}

std::optional<std::string> ReadOSPrettyName(const HostFiles& files) {
  for (std::string_view file : {"etc/os-release", "usr/lib/os-release"}) {
    // The first readable file decides, even when it lacks the key.
    if (std::optional<std::string> text = files.Read(file, kQoFileSysfsValue)) {
      return OSReleaseValue(*text, "PRETTY_NAME");
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadKernelRelease(const HostFiles& files) {
  std::optional<std::string> text = files.Read("proc/sys/kernel/osrelease", kQoFileSysfsValue);
  if (!text) return std::nullopt;
  std::string release(common::Trim(*text));
  if (release.empty() || !common::IsASCII(release)) return std::nullopt;
  return release;
}

}  // namespace qo::machine
