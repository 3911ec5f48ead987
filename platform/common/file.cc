// SPDX-License-Identifier: MIT
#include "common/file.h"

#include "common/file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

namespace qo::common {
namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;

struct KindCap {
  QoFileKind kind;
  size_t default_cap;
};

// Sized for the largest real file of each kind with room to spare. An SMBIOS table of a
// virtual machine with many memory slots runs to a few hundred KiB. proc/cpuinfo is read
// from the front, for the first processor's block only.
constexpr KindCap kDefaultCaps[] = {
    {kQoFileStringTable, 4 * kMiB},     {kQoFileResource, 4 * kMiB},
    {kQoFileMachineProfile, 16 * kMiB}, {kQoFileSysfsValue, 4 * kKiB},
    {kQoFileSystemTable, 64 * kKiB},    {kQoFileSmbiosTable, 1 * kMiB},
    {kQoFileCPUInfo, 16 * kKiB},        {kQoFileIdDatabase, 8 * kMiB},
};
constexpr size_t kKindCount = sizeof kDefaultCaps / sizeof kDefaultCaps[0];

// Caps lowered for tests; 0 means the default.
std::atomic<size_t> gLoweredCaps[kKindCount] = {};

std::optional<size_t> IndexOf(QoFileKind kind) {
  for (size_t index = 0; index < kKindCount; ++index) {
    if (kDefaultCaps[index].kind == kind) return index;
  }
  return std::nullopt;
}

// Waits until `fd` has something to read (or its end); false when polling fails.
bool WaitReadable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  for (;;) {
    int ready = ::poll(&wanted, 1, -1);
    if (ready >= 0) return true;
    if (errno != EINTR) return false;
  }
}

// Up to `limit` bytes from the descriptor's current position. A descriptor left non-blocking
// (a pipe its writer has not filled yet) is waited on, not taken as ended.
std::optional<std::string> ReadUpTo(int fd, size_t limit, int* error,
                                    const std::function<bool(std::string_view)>& enough = nullptr) {
  std::string text;
  char chunk[16384];
  while (text.size() < limit && !(enough && !text.empty() && enough(text))) {
    ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitReadable(fd)) continue;
    if (got < 0) {
      if (error != nullptr) *error = errno;
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

void FileHandle::Close() {
  if (fd_ < 0) return;
  // close is a cancellation point, and this runs in destructors, which cannot unwind: a
  // cancellation here would abort the process. It is acted on at the next point instead.
  int cancel_state = 0;
  ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  ::close(fd_);
  ::pthread_setcancelstate(cancel_state, nullptr);
  fd_ = -1;
}

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// `file` when it is open on a regular file; otherwise not open, with the reason in `error`.
FileHandle RegularOnly(FileHandle file, int* error) {
  if (!file.IsOpen()) {
    if (error != nullptr) *error = errno;
    return file;
  }
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error != nullptr) *error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return FileHandle();
  }
  return file;
}

}  // namespace

FileHandle OpenRegularFile(const std::string& path, int* error) {
  return RegularOnly(FileHandle(::open(path.c_str(), kReadFlags)), error);
}

FileHandle OpenRegularFile(const FileTree& tree, std::string_view relative, int* error) {
  int open_error = 0;
  FileHandle file = tree.Open(relative, kReadFlags, &open_error);
  if (!file.IsOpen()) {
    if (error != nullptr) *error = open_error;
    return file;
  }
  return RegularOnly(std::move(file), error);
}

size_t FileCap(QoFileKind kind) {
  std::optional<size_t> index = IndexOf(kind);
  if (!index) return 0;
  size_t lowered = gLoweredCaps[*index].load(std::memory_order_relaxed);
  return lowered != 0 ? lowered : kDefaultCaps[*index].default_cap;
}

std::optional<std::string> ReadToEnd(const FileHandle& file, size_t cap, int* error) {
  if (!file.IsOpen()) return std::nullopt;
  return ReadDescriptorToEnd(file.fd(), cap, error);
}

std::optional<std::string> ReadDescriptorToEnd(int fd, size_t cap, int* error) {
  // One byte more than the cap tells a file that is too long from one that just fits.
  std::optional<std::string> text = ReadUpTo(fd, cap + 1, error);
  if (text && text->size() > cap) {
    if (error != nullptr) *error = EFBIG;
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> ReadFile(const std::string& path, QoFileKind kind, int* error) {
  FileHandle file = OpenRegularFile(path, error);
  if (!file.IsOpen()) return std::nullopt;
  return ReadToEnd(file, FileCap(kind), error);
}

std::optional<std::string> ReadFile(const FileTree& tree, std::string_view relative,
                                    QoFileKind kind, int* error) {
  FileHandle file = OpenRegularFile(tree, relative, error);
  if (!file.IsOpen()) return std::nullopt;
  return ReadToEnd(file, FileCap(kind), error);
}

std::optional<std::string> ReadFilePrefix(const std::string& path, QoFileKind kind,
                                          const std::function<bool(std::string_view)>& enough) {
  FileHandle file = OpenRegularFile(path);
  if (!file.IsOpen()) return std::nullopt;
  return ReadUpTo(file.fd(), FileCap(kind), nullptr, enough);
}

std::optional<std::string> ReadFilePrefix(const FileTree& tree, std::string_view relative,
                                          QoFileKind kind,
                                          const std::function<bool(std::string_view)>& enough) {
  FileHandle file = OpenRegularFile(tree, relative);
  if (!file.IsOpen()) return std::nullopt;
  return ReadUpTo(file.fd(), FileCap(kind), nullptr, enough);
}

namespace {

// Whether the entry is a directory: its type as the directory lists it, and only where that is
// not told (or the entry is a link) what `stat_entry` says of it.
template <class StatEntry>
bool IsDirectoryEntry(const dirent& item, StatEntry stat_entry) {
  if (item.d_type == DT_DIR) return true;
  if (item.d_type != DT_UNKNOWN && item.d_type != DT_LNK) return false;
  struct stat info {};
  return stat_entry(item.d_name, &info) && S_ISDIR(info.st_mode);
}

// The sorted names in the open directory `fd` (taken over and closed).
template <class StatEntry>
std::vector<std::string> ListOpenDirectory(FileHandle fd, bool directories_only,
                                           StatEntry stat_entry) {
  std::vector<std::string> names;
  if (!fd.IsOpen()) return names;
  std::unique_ptr<DIR, int (*)(DIR*)> directory(::fdopendir(fd.fd()), ::closedir);
  if (!directory) return names;
  (void)fd.Release();
  while (const dirent* item = ::readdir(directory.get())) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    if (directories_only && !IsDirectoryEntry(*item, stat_entry)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

}  // namespace

std::vector<std::string> ListDirectory(const std::string& path, bool directories_only) {
  FileHandle fd(::open(path.c_str(), kListFlags));
  const int dir_fd = fd.fd();
  return ListOpenDirectory(std::move(fd), directories_only,
                           [dir_fd](const char* name, struct stat* info) {
                             return ::fstatat(dir_fd, name, info, 0) == 0;
                           });
}

std::vector<std::string> ListDirectory(const FileTree& tree, std::string_view relative,
                                       bool directories_only) {
  // A link among the entries is followed inside the tree too.
  const std::string folder(relative);
  return ListOpenDirectory(tree.Open(relative, kListFlags), directories_only,
                           [&](const char* name, struct stat* info) {
                             FileHandle entry = tree.Open(folder + "/" + name, O_PATH);
                             return entry.IsOpen() && ::fstat(entry.fd(), info) == 0;
                           });
}

bool Exists(const FileTree& tree, std::string_view relative) {
  return tree.Open(relative, O_PATH | O_NOFOLLOW).IsOpen();
}

std::optional<std::string> ReadLinkText(const FileTree& tree, std::string_view relative) {
  FileHandle link = tree.Open(relative, O_PATH | O_NOFOLLOW);
  if (!link.IsOpen()) return std::nullopt;
  char target[4096];
  const ssize_t length = ::readlinkat(link.fd(), "", target, sizeof target);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return std::nullopt;
  return std::string(target, static_cast<size_t>(length));
}

}  // namespace qo::common

void QoSetupLimitFileReads(QoFileKind kind, size_t cap) {
  if (std::optional<size_t> index = qo::common::IndexOf(kind)) {
    qo::common::gLoweredCaps[*index].store(cap, std::memory_order_relaxed);
  }
}
