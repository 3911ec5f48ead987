// SPDX-License-Identifier: MIT
// A tree of files that relative paths are looked up in: the real root ("/"), or a directory
// (a mounted image, a fixture tree) that every lookup stays inside, the way the kernel keeps
// the lookups of a chrooted process inside its root: an absolute link and ".." at the top lead
// back to the tree's own top, never to the files of the computer doing the reading.
#ifndef QO_COMMON_FILE_TREE_H
#define QO_COMMON_FILE_TREE_H

#include <memory>
#include <string>
#include <string_view>

#include "common/file.h"

namespace qo::common {

class FileTree {
 public:
  // `root` empty or "/": the real root, looked up as it is.
  explicit FileTree(std::string root);

  bool IsRealRoot() const { return real_root_; }
  // The root with a trailing slash.
  const std::string& root() const { return root_; }

  // The same tree with its root opened once, for a walk that makes many lookups in a row (a
  // directory of thousands of devices): each lookup then costs one call, not three. Lookups
  // stay inside the root as before; the descriptor is closed when the last copy goes, so keep
  // the pinned tree for the walk only (a tree mounted over the root later is not seen by it).
  FileTree Pinned() const;

  // Opens `relative` (leading slashes ignored) inside the tree with open(2)'s `flags`;
  // O_NOFOLLOW with O_PATH gives the last link itself. Not open on failure, with `error` (if
  // given) set: ENOENT and the like as open gives them, ELOOP for too many links.
  FileHandle Open(std::string_view relative, int flags, int* error = nullptr) const;

 private:
  std::string root_;
  bool real_root_;
  std::shared_ptr<const FileHandle> pinned_root_;
};

// The lookup FileTree::Open makes inside `root_fd` when the kernel cannot do it (no openat2,
// or a sandbox that refuses it): one component at a time, each link read and followed inside
// the root, at most 40 links. Shown for tests, which run it beside the kernel's lookup.
FileHandle OpenInRootByWalk(int root_fd, std::string_view relative, int flags, int* error);

}  // namespace qo::common

#endif
