// The board identifier, with rack-mount machines told apart from others on the same board,
// and the host's hardware UUID as text.
#include <cstring>

#include "frame/platform_ops.h"
#include "frame/text.h"
#include "frame/export.h"
#include "quorvane.h"

namespace {

QoStringRef UnknownBoard() { return QVN_STR("Unknown"); }

// The board text: the bytes of "board-id" without the terminating zero byte, as UTF-8.
qvn::StringRef CopyBoardText() {
  qvn::TypeRef value = qvn::RegistryCopyProperty("IOService:/", QVN_STR("board-id"));
  if (!value || !QoIsData(value.get())) return nullptr;
  size_t length = QoDataGetLength(value.get());
  if (length == 0) return nullptr;
  return qvn::Adopt(QoStringCreateWithBytes(QoDataGetBytePtr(value.get()), length - 1,
                                            kQoStringEncodingUTF8));
}

// The chassis text: "chassis-type" below the platform entry, up to its first zero byte.
qvn::StringRef CopyChassisText() {
  qvn::TypeRef value = qvn::RegistrySearchProperty("IODeviceTree:/efi/platform", "IODeviceTree",
                                                   QVN_STR("chassis-type"));
  if (!value || !QoIsData(value.get())) return nullptr;
  const uint8_t* bytes = QoDataGetBytePtr(value.get());
  size_t length = QoDataGetLength(value.get());
  const void* zero = length > 0 ? std::memchr(bytes, 0, length) : nullptr;
  if (zero != nullptr) length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
  return qvn::Adopt(QoStringCreateWithBytes(bytes, length, kQoStringEncodingUTF8));
}

QoStringRef CopyComputerUniqueIdentifier() {
  qvn::StringRef board = CopyBoardText();
  if (!board) return UnknownBoard();
  if (!QoStringEqual(board.get(), QVN_STR("Tiv-5C1E0B77D4A09F32"))) return board.release();
  qvn::StringRef chassis = CopyChassisText();
  if (chassis && QoStringEqual(chassis.get(), QVN_STR("Rack Mount"))) {
    return QVN_STR("Tiv-9B03E6F1C28A4D75");
  }
  return board.release();
}

// strerror_r comes in two forms (XSI returns a status, GNU a text pointer); both give the text.
[[maybe_unused]] const char* ErrorText(int status, const char* buffer) {
  return status == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* text, const char*) { return text; }

void WriteUUIDFailure(int error) {
  char buffer[256] = {};
  const char* text = ErrorText(strerror_r(error, buffer, sizeof buffer), buffer);
  qvn::StringRef message = qvn::CreateStringWithFormat(
      QVN_STR("Unable to determine UUID for host. Error: %d %s"), static_cast<int32_t>(error), text);
  if (message) QoStdoutText(QoStringGetUTF8(message.get()));
}

QoStringRef CopyHostUUID() {
  uint8_t bytes[16] = {};
  int error = qvn::HostUUIDBytes(bytes);
  if (error != 0) {
    WriteUUIDFailure(error);
    return nullptr;
  }
  qvn::Ref<QoUUIDRef> uuid = qvn::Adopt(QoUUIDCreateFromBytes(bytes));
  if (!uuid) return nullptr;
  return QoUUIDCreateString(uuid.get());
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_GetComputerUniqueIdentfier(void) {
  QoStringRef result = qvn::Guarded(UnknownBoard(), &CopyComputerUniqueIdentifier);
  // Not owned by the caller: parked in the calling thread's pool (a no-op for the constants).
  return static_cast<QoStringRef>(QoDeferRelease(result));
}

extern "C" QVN_EXPORT QoStringRef QVN_CopyHostUUID(void) {
  return qvn::Guarded<QoStringRef>(nullptr, &CopyHostUUID);
}
