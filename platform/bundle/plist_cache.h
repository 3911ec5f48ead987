// SPDX-License-Identifier: MIT
// Parsed resource property lists, kept by the identity of the file they came from: a file
// that is changed, replaced or touched has a new identity and is read and parsed again.
#ifndef QO_BUNDLE_PLIST_CACHE_H
#define QO_BUNDLE_PLIST_CACHE_H

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "qo/base.h"

namespace qo::bundle {

// What tells one version of a file from another: device and inode, size, and the times of
// the last change to its contents and to the inode, in nanoseconds.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file `fd`, or of the regular file at `path`; nullopt when it cannot
// be asked (or `path` is not a regular file).
std::optional<FileIdentity> IdentityOfOpenFile(int fd);
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

// The immortal property list parsed from the file version `identity`; nullptr when it is not
// kept. Takes no lock.
QoTypeRef FindParsedPropertyList(const FileIdentity& identity);
// Keeps `plist` (an owned reference, made immortal here) for `identity` and returns it; the
// oldest entries are dropped beyond a fixed number. When another thread kept a list for the
// same version first, `plist` is released and that one is returned.
QoTypeRef KeepParsedPropertyList(const FileIdentity& identity, QoTypeRef plist);

}  // namespace qo::bundle

#endif
