// SPDX-License-Identifier: MIT
#include "common/file_tree.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace qo::common {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

// Whether openat2 answered ENOSYS (an old kernel) or EPERM (a sandbox that filters it) once:
// from then on every lookup walks.
std::atomic<bool> gKernelLookupMissing{false};

void SetError(int* error, int value) {
  if (error != nullptr) *error = value;
}

// The path's components in order, without empty ones and ".".
void AppendComponents(std::string_view path, std::deque<std::string>* into, bool front) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  if (front) {
    into->insert(into->begin(), parts.begin(), parts.end());
  } else {
    into->insert(into->end(), parts.begin(), parts.end());
  }
}

// The text of the link `name` in `directory`; nullopt when it cannot be read.
std::optional<std::string> ReadLink(int directory, const std::string& name) {
  char target[PATH_MAX];
  ssize_t length = ::readlinkat(directory, name.c_str(), target, sizeof target);
  if (length < 0 || static_cast<size_t>(length) >= sizeof target) return std::nullopt;
  return std::string(target, static_cast<size_t>(length));
}

FileHandle DuplicateRoot(int root_fd) { return FileHandle(::fcntl(root_fd, F_DUPFD_CLOEXEC, 0)); }

}  // namespace

FileHandle OpenInRootByWalk(int root_fd, std::string_view relative, int flags, int* error) {
  // The directories from the root down to where the walk is, so that ".." goes back up and
  // stops at the root.
  std::vector<FileHandle> path;
  path.push_back(DuplicateRoot(root_fd));
  if (!path.back().IsOpen()) {
    SetError(error, errno);
    return FileHandle();
  }
  std::deque<std::string> left;
  AppendComponents(relative, &left, /*front=*/false);
  const bool follow_last = (flags & O_NOFOLLOW) == 0;
  int links = 0;
  while (!left.empty()) {
    std::string name = std::move(left.front());
    left.pop_front();
    if (name == "..") {
      if (path.size() > 1) path.pop_back();
      continue;
    }
    const bool last = left.empty();
    int here = path.back().fd();
    FileHandle entry(::openat(here, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!entry.IsOpen() || ::fstat(entry.fd(), &info) != 0) {
      SetError(error, errno);
      return FileHandle();
    }
    if (S_ISLNK(info.st_mode) && (!last || follow_last)) {
      std::optional<std::string> target = ReadLink(here, name);
      if (!target || ++links > kMaxLinks) {
        SetError(error, target ? ELOOP : EIO);
        return FileHandle();
      }
      // An absolute target starts again at the tree's own root.
      if (!target->empty() && target->front() == '/') path.resize(1);
      AppendComponents(*target, &left, /*front=*/true);
      if (left.empty()) {
        // The link names the directory it is in ("." or the root): that is what it opens.
        FileHandle self(::openat(path.back().fd(), ".", flags | O_CLOEXEC));
        if (!self.IsOpen()) SetError(error, errno);
        return self;
      }
      continue;
    }
    if (last) {
      // Opened by name again, not following a link: one put there since the check fails.
      FileHandle opened(::openat(here, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
      if (!opened.IsOpen()) SetError(error, errno);
      return opened;
    }
    if (!S_ISDIR(info.st_mode)) {
      SetError(error, ENOTDIR);
      return FileHandle();
    }
    path.push_back(std::move(entry));
  }
  // Nothing left after the root: the root itself.
  FileHandle self(::openat(path.back().fd(), ".", flags | O_CLOEXEC));
  if (!self.IsOpen()) SetError(error, errno);
  return self;
}

FileTree::FileTree(std::string root) : root_(std::move(root)) {
  if (root_.empty()) root_ = "/";
  if (root_.back() != '/') root_ += '/';
  real_root_ = root_ == "/";
}

FileTree FileTree::Pinned() const {
  FileTree pinned = *this;
  if (!real_root_) {
    // A root that cannot be opened now is opened by each lookup, which then fails as before.
    pinned.pinned_root_ =
        std::make_shared<const FileHandle>(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return pinned;
}

FileHandle FileTree::Open(std::string_view relative, int flags, int* error) const {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  if (real_root_) {
    FileHandle file(::open((root_ + std::string(relative)).c_str(), flags | O_CLOEXEC));
    if (!file.IsOpen()) SetError(error, errno);
    return file;
  }
  FileHandle opened_root;
  if (!pinned_root_ || !pinned_root_->IsOpen()) {
    opened_root = FileHandle(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened_root.IsOpen()) {
      SetError(error, errno);
      return opened_root;
    }
  }
  const FileHandle& root = opened_root.IsOpen() ? opened_root : *pinned_root_;
  const std::string path(relative.empty() ? std::string_view(".") : relative);
  if (!gKernelLookupMissing.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    // The kernel answers EAGAIN when a rename anywhere in the system raced a ".." of the path
    // (a link such as sysfs' device links): it cannot tell then that the lookup stayed inside.
    // A few tries see a quiet moment; past them the walk below resolves the path itself.
    constexpr int kTriesBeforeWalking = 8;
    for (int tries = 0; tries < kTriesBeforeWalking; ++tries) {
      long fd = ::syscall(SYS_openat2, root.fd(), path.c_str(), &how, sizeof how);
      if (fd >= 0) return FileHandle(static_cast<int>(fd));
      if (errno == EAGAIN) continue;
      if (errno != ENOSYS && errno != EPERM) {
        SetError(error, errno);
        return FileHandle();
      }
      gKernelLookupMissing.store(true, std::memory_order_relaxed);
      break;
    }
  }
  return OpenInRootByWalk(root.fd(), path, flags, error);
}

}  // namespace qo::common
