// SPDX-License-Identifier: MIT
// Read streams on file locations (kQoTypeReadStream). One stream is used by one thread.
#ifndef QO_BUNDLE_READ_STREAM_H
#define QO_BUNDLE_READ_STREAM_H

#include <optional>
#include <string>

#include "bundle/plist_cache.h"
#include "common/file.h"
#include "object/object.h"

namespace qo::bundle {

struct ReadStream final : QoObject {
  explicit ReadStream(std::string file_path)
      : QoObject(kQoTypeReadStream), path(std::move(file_path)) {}
  std::string Describe() const override { return "<QoReadStream " + path + ">"; }

  // Opens the regular file at `path`. A version of the file whose parsed property list is kept
  // (it was read before, unchanged since, permissions included) is not opened until something
  // reads from the stream, which a kept list spares.
  bool Open();
  // The same, with the version of the file a look at `path` just found (nullopt when it found
  // no regular file), so a caller that looked already does not look twice.
  bool Open(std::optional<FileIdentity> seen);
  void Close();
  bool IsOpen() const { return file_.IsOpen() || deferred_; }
  // Everything left in the stream; nullopt when it is not open, a read fails or more is left
  // than a resource may hold.
  std::optional<std::string> ReadRemaining();
  // Whether the stream is open and nothing has been read from it yet.
  bool AtStart() const { return IsOpen() && !read_from_; }
  // The version of the file the stream is on, as seen when it was opened.
  const std::optional<FileIdentity>& Identity() const { return identity_; }
  // Counts the whole file as read (its parsed form was found kept): nothing remains.
  void SkipToEnd() { read_from_ = at_end_ = true; }

  const std::string path;

 private:
  common::FileHandle file_;
  std::optional<FileIdentity> identity_;
  bool deferred_ = false;  // open, the file itself not yet
  bool read_from_ = false;
  bool at_end_ = false;
};

inline ReadStream* AsReadStream(QoTypeRef ref) {
  return object::AsMutable<ReadStream>(ref, kQoTypeReadStream);
}

}  // namespace qo::bundle

#endif
