#include "bundle/read_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bundle/file_system.h"
#include "bundle/guard.h"
#include "bundle/url.h"
#include "qo/bundle.h"

namespace qo::bundle {

ReadStream::~ReadStream() { Close(); }

bool ReadStream::Open() {
  if (fd >= 0) return true;
  int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) return false;
  // Only regular files: a FIFO or device would block or never end.
  struct stat info {};
  if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(opened);
    return false;
  }
  fd = opened;
  return true;
}

void ReadStream::Close() {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::optional<std::string> ReadStream::ReadRemaining() {
  if (fd < 0) return std::nullopt;
  return ReadAll(fd);
}

}  // namespace qo::bundle

using qo::bundle::AsReadStream;
using qo::bundle::Guarded;

QoReadStreamRef QoReadStreamCreateWithFile(QoURLRef location) {
  const auto* url = qo::bundle::AsURL(location);
  if (url == nullptr) return nullptr;
  return Guarded<QoReadStreamRef>(nullptr, [&] { return qo::Make<qo::bundle::ReadStream>(url->path); });
}

bool QoReadStreamOpen(QoReadStreamRef stream) {
  auto* readable = AsReadStream(stream);
  return readable != nullptr && readable->Open();
}

void QoReadStreamClose(QoReadStreamRef stream) {
  if (auto* readable = AsReadStream(stream)) readable->Close();
}
