// SPDX-License-Identifier: MIT
#include "machine/host_linux/facts/os_release.h"

#include "common/text.h"

namespace qo::machine {

namespace {

constexpr std::string_view kOSReleaseFiles[] = {"etc/os-release", "usr/lib/os-release"};
// The most an operating system's name holds, cut at a character.
constexpr size_t kMostNameBytes = 256;

// The value of one assignment, unquoted as a shell does.
std::string Unquoted(std::string_view value) {
  std::string unquoted;
  char quote = 0;
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
    quote = value.front();
    value.remove_prefix(1);
  }
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote != 0 && c == quote) break;
    if (c == '\\' && quote != '\'' && i + 1 < value.size()) {
      unquoted += value[++i];
      continue;
    }
    unquoted += c;
  }
  return unquoted;
}

// The first os-release file that can be read, with its text: the one the reader takes.
std::optional<std::pair<std::string_view, std::string>> ReadOSRelease(const HostFiles& files) {
  for (std::string_view file : kOSReleaseFiles) {
    if (std::optional<std::string> text = files.Read(file, kQoFileSysfsValue)) {
      return std::pair{file, std::move(*text)};
    }
  }
  return std::nullopt;
}

}  // namespace

// As a shell sourcing the file sees it, the last assignment of the key wins.
std::optional<std::string> OSReleaseValue(std::string_view text, std::string_view key) {
  std::optional<std::string> last;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = common::Trim(common::TakePiece(rest, '\n'));
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') continue;
    last = Unquoted(line.substr(key.size() + 1));
  }
  // A NUL would cut the text short wherever it is passed on, as the DMI texts' readers refuse.
  if (!last || last->empty() || last->find('\0') != std::string::npos ||
      !common::IsValidUTF8(*last)) {
    return std::nullopt;
  }
  return std::string(common::CutAtCharacter(*last, kMostNameBytes));
}

std::optional<std::string> ReadOSPrettyName(const HostFiles& files) {
  std::optional<std::pair<std::string_view, std::string>> release = ReadOSRelease(files);
  if (!release) return std::nullopt;
  return OSReleaseValue(release->second, "PRETTY_NAME");
}

std::optional<std::string> OSPrettyNameSource(const HostFiles& files) {
  std::optional<std::pair<std::string_view, std::string>> release = ReadOSRelease(files);
  if (!release) return std::nullopt;
  return std::string(release->first);
}

std::optional<std::string> ReadKernelRelease(const HostFiles& files) {
  std::optional<std::string> text = files.Read("proc/sys/kernel/osrelease", kQoFileSysfsValue);
  if (!text) return std::nullopt;
  std::string release(common::Trim(*text));
  if (release.empty() || !common::IsASCII(release)) return std::nullopt;
  return release;
}

}  // namespace qo::machine
