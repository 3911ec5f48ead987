// SPDX-License-Identifier: MIT
#include "bundle/read_stream.h"

#include "bundle/url.h"
#include "qo/bundle.h"
#include "qo/guarded.hpp"

namespace qo::bundle {

bool ReadStream::Open() {
  if (!file.IsOpen()) {
    file = common::OpenRegularFile(path);
    read_from_ = at_end_ = false;
  }
  return file.IsOpen();
}

void ReadStream::Close() { file.Close(); }

std::optional<std::string> ReadStream::ReadRemaining() {
  read_from_ = true;
  if (at_end_ && file.IsOpen()) return std::string();
  return common::ReadToEnd(file, common::FileCap(kQoFileResource));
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
