// SPDX-License-Identifier: MIT
// The one way the platform reads a file: a descriptor in an RAII handle, opened without
// blocking and without leaking into children, regular files only, and never more bytes than
// the cap of the file's kind. A file longer than its cap is unreadable, not cut short.
#ifndef QO_COMMON_FILE_H
#define QO_COMMON_FILE_H

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qo/setup_files.h"

namespace qo::common {

class FileTree;

// An open file descriptor, closed when the handle goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void Close();
  // Gives the descriptor up to the caller, leaving the handle not open.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// The regular file at `path`, opened for reading; not open when it is missing, unreadable or
// not a regular file (a FIFO or device could block or never end). `error` (if given) gets the
// error number of a failure, EINVAL for a file that is not regular.
FileHandle OpenRegularFile(const std::string& path, int* error = nullptr);

// The same for `relative` inside `tree`, every link and ".." resolved inside it.
FileHandle OpenRegularFile(const FileTree& tree, std::string_view relative, int* error = nullptr);

// The cap in bytes for a kind of file: the default, or what QoSetupLimitFileReads set.
size_t FileCap(QoFileKind kind);

// Everything left in `file`, when that is at most `cap` bytes; nullopt on a read error or
// when the file is longer (then `error`, if given, is EFBIG).
std::optional<std::string> ReadToEnd(const FileHandle& file, size_t cap, int* error = nullptr);
// The same for a descriptor the caller owns, of any type (standard input, a pipe): reading
// stops one byte past `cap`, so an endless source such as /dev/zero fails fast with EFBIG.
std::optional<std::string> ReadDescriptorToEnd(int fd, size_t cap, int* error = nullptr);
// The whole regular file at `path`, at most the cap of `kind`.
std::optional<std::string> ReadFile(const std::string& path, QoFileKind kind, int* error = nullptr);
std::optional<std::string> ReadFile(const FileTree& tree, std::string_view relative,
                                    QoFileKind kind, int* error = nullptr);
// The first bytes of the regular file at `path`, at most the cap of `kind`: for sources that
// are long or slow to produce whole (proc/cpuinfo) and are read from the front. With `enough`,
// reading stops after the first chunk for which it returns true on all read so far.
std::optional<std::string> ReadFilePrefix(
    const std::string& path, QoFileKind kind,
    const std::function<bool(std::string_view)>& enough = nullptr);
std::optional<std::string> ReadFilePrefix(
    const FileTree& tree, std::string_view relative, QoFileKind kind,
    const std::function<bool(std::string_view)>& enough = nullptr);

// The names in the directory at `path` (without "." and ".."), sorted; empty when unreadable.
// With `directories_only`, only the entries that are directories (or links to one).
std::vector<std::string> ListDirectory(const std::string& path, bool directories_only = false);
std::vector<std::string> ListDirectory(const FileTree& tree, std::string_view relative,
                                       bool directories_only = false);
// Whether `relative` names anything inside `tree`, a dangling link included.
bool Exists(const FileTree& tree, std::string_view relative);
// The text of the link `relative` inside `tree` (the link itself is not followed; the folders
// on the way are, inside the tree); nullopt when it is not a link or cannot be read.
std::optional<std::string> ReadLinkText(const FileTree& tree, std::string_view relative);

}  // namespace qo::common

#endif
