// SPDX-License-Identifier: MIT
#include "machine/host_linux/host_files.h"

#include <sys/stat.h>

#include <charconv>

#include "common/file.h"
#include "common/text.h"

namespace qo::machine {

// Gives access to files below one root directory, which callers name by relative path. The
// constructor settles the root's form once, PathOf joins a name to it, and the read, list and
// existence calls all go through PathOf, so they look below the same root.
HostFiles::HostFiles(std::string root) : root_(std::move(root)) {
  if (root_.empty()) root_ = "/";
  if (root_.back() != '/') root_ += '/';
  // Compared once the slash is settled, so an empty root and "/" both count as the real system.
  real_system_ = root_ == "/";
}

std::string HostFiles::PathOf(std::string_view relative) const {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return root_ + std::string(relative);
}

std::optional<std::string> HostFiles::Read(std::string_view relative, QoFileKind kind) const {
  return common::ReadFile(PathOf(relative), kind);
}

std::optional<std::string> HostFiles::ReadPrefix(
    std::string_view relative, QoFileKind kind,
    const std::function<bool(std::string_view)>& enough) const {
  return common::ReadFilePrefix(PathOf(relative), kind, enough);
}

bool HostFiles::Exists(std::string_view relative) const {
  struct stat info {};
  // lstat does not follow a final symbolic link, so a dangling link still counts as existing.
  return ::lstat(PathOf(relative).c_str(), &info) == 0;
}

std::optional<uint64_t> HostFiles::ReadUnsigned(std::string_view relative) const {
  std::optional<std::string> text = Read(relative, kQoFileSysfsValue);
  if (!text) return std::nullopt;
  return ParseUnsigned(*text);
}

std::vector<std::string> HostFiles::List(std::string_view relative) const {
  return common::ListDirectory(PathOf(relative));
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  text = common::Trim(text);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit without an error, so the end check is what rejects
  // "12kB"; a value beyond 64 bits sets the error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace qo::machine
