// Read streams on file locations (kQoTypeReadStream). One stream is used by one thread.
#ifndef QO_BUNDLE_READ_STREAM_H
#define QO_BUNDLE_READ_STREAM_H

#include <optional>
#include <string>

#include "object/object.h"

namespace qo::bundle {

struct ReadStream final : QoObject {
  explicit ReadStream(std::string file_path) : QoObject(kQoTypeReadStream), path(std::move(file_path)) {}
  ~ReadStream() override;
  std::string Describe() const override { return "<QoReadStream " + path + ">"; }

  bool Open();
  void Close();
  // Everything left in the stream; nullopt when it is not open or a read fails.
  std::optional<std::string> ReadRemaining();

  const std::string path;
  int fd = -1;
};

inline ReadStream* AsReadStream(QoTypeRef ref) {
  return AsMutable<ReadStream>(ref, kQoTypeReadStream);
}

}  // namespace qo::bundle

#endif
