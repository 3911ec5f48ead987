// SPDX-License-Identifier: MIT
// The host's hardware UUID as text.
#include <cstring>

#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;

namespace {

// strerror_r comes in two forms (XSI returns a status, GNU a text pointer); both give the text.
[[maybe_unused]] const char* ErrorText(int status, const char* buffer) {
  return status == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* text, const char*) { return text; }

void WriteUUIDFailure(int error) {
  char buffer[256] = {};
  const char* text = ErrorText(strerror_r(error, buffer, sizeof buffer), buffer);
  StringRef message =
      CreateStringWithFormat(QVN_STR("Unable to determine UUID for host. Error: %d %s"),
                             static_cast<int32_t>(error), text);
  if (message) QoStdoutText(QoStringGetUTF8(message.get()));
}

QoStringRef CopyHostUUID() {
  uint8_t bytes[16] = {};
  const int error = HostUUIDBytes(bytes);
  if (error != 0) {
    WriteUUIDFailure(error);
    return nullptr;
  }
  Ref<QoUUIDRef> uuid = Adopt(QoUUIDCreateFromBytes(bytes));
  if (!uuid) return nullptr;
  return QoUUIDCreateString(uuid.get());
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_CopyHostUUID(void) {
  return Guarded<QoStringRef>(nullptr, &CopyHostUUID);
}
