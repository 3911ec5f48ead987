#include "machine/host_linux/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>

namespace qo::machine {

HostFiles::HostFiles(std::string root) : root_(std::move(root)) {
  if (root_.empty()) root_ = "/";
  if (root_.back() != '/') root_ += '/';
  real_system_ = root_ == "/";
}

std::string HostFiles::PathOf(std::string_view relative) const {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return root_ + std::string(relative);
}

std::optional<std::string> HostFiles::Read(std::string_view relative, size_t limit) const {
  // One byte more than allowed tells a file that is too long from one that just fits.
  std::optional<std::string> text = ReadPrefix(relative, limit + 1);
  if (!text || text->size() > limit) return std::nullopt;
  return text;
}

std::optional<std::string> HostFiles::ReadPrefix(std::string_view relative, size_t limit) const {
  int fd = ::open(PathOf(relative).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  while (text.size() < limit) {
    ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

std::optional<std::string> HostFiles::ReadLine(std::string_view relative) const {
  std::optional<std::string> text = Read(relative);
  if (!text) return std::nullopt;
  std::string_view line = *text;
  line = line.substr(0, line.find('\n'));
  line = Trim(line);
  if (line.empty()) return std::nullopt;
  return std::string(line);
}

std::optional<uint64_t> HostFiles::ReadUnsigned(std::string_view relative) const {
  std::optional<std::string> text = Read(relative);
  if (!text) return std::nullopt;
  return ParseUnsigned(*text);
}

std::vector<std::string> HostFiles::List(std::string_view relative) const {
  std::vector<std::string> names;
  DIR* directory = ::opendir(PathOf(relative).c_str());
  if (directory == nullptr) return names;
  while (const dirent* item = ::readdir(directory)) {
    std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace qo::machine
