// SPDX-License-Identifier: MIT
#include "bundle/read_stream.h"

#include "bundle/url.h"
#include "qo/bundle.h"
#include "qo/guarded.hpp"

namespace qo::bundle {

// Reads a regular file but puts off opening it when the parsed form of its current version is
// already kept. Such a stream counts as open without a descriptor until ReadRemaining needs the
// contents. The C functions at the end check the reference and pass the call on.
bool ReadStream::Open() {
  if (IsOpen()) return true;
  return Open(IdentityOfPath(path));
}

bool ReadStream::Open(std::optional<FileIdentity> seen) {
  if (IsOpen()) return true;
  read_from_ = at_end_ = false;
  if (seen && FindParsedPropertyList(*seen) != nullptr) {
    identity_ = seen;
    deferred_ = true;
    return true;
  }
  file_ = common::OpenRegularFile(path);
  // Asked of the descriptor and not taken from `seen`, because the file at `path` may have been
  // replaced since that look.
  identity_ = file_.IsOpen() ? IdentityOfOpenFile(file_.fd()) : std::nullopt;
  return file_.IsOpen();
}

void ReadStream::Close() {
  file_.Close();
  identity_.reset();
  deferred_ = false;
}

std::optional<std::string> ReadStream::ReadRemaining() {
  if (!IsOpen()) return std::nullopt;
  read_from_ = true;
  // After SkipToEnd this answers with empty text, leaving a deferred file unopened.
  if (at_end_) return std::string();
  if (deferred_) {
    deferred_ = false;
    file_ = common::OpenRegularFile(path);
    identity_ = file_.IsOpen() ? IdentityOfOpenFile(file_.fd()) : std::nullopt;
  }
  return common::ReadToEnd(file_, common::FileCap(kQoFileResource));
}

}  // namespace qo::bundle

using qo::Guarded;
using qo::bundle::AsReadStream;

QoReadStreamRef QoReadStreamCreateWithFile(QoURLRef location) {
  const auto* url = qo::bundle::AsURL(location);
  if (url == nullptr) return nullptr;
  return Guarded<QoReadStreamRef>(
      nullptr, [&] { return qo::object::Make<qo::bundle::ReadStream>(url->path); });
}

bool QoReadStreamOpen(QoReadStreamRef stream) {
  auto* readable = AsReadStream(stream);
  return readable != nullptr && readable->Open();
}

void QoReadStreamClose(QoReadStreamRef stream) {
  if (auto* readable = AsReadStream(stream)) readable->Close();
}
