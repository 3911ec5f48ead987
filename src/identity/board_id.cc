// SPDX-License-Identifier: MIT
// The board identifier, with rack-mount machines told apart from others on the same board.
#include "frame/export.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"

using namespace qvn::frame;

namespace {

QoStringRef UnknownBoard() { return QVN_STR("Unknown"); }

std::span<const uint8_t> BytesOf(QoTypeRef data) {
  return {QoDataGetBytePtr(data), QoDataGetLength(data)};
}

// The board text: the bytes of "board-id" without the terminating zero byte, as UTF-8.
StringRef CopyBoardText() {
  TypeRef value = RegistryCopyProperty("IOService:/", QVN_STR("board-id"));
  if (!value || !QoIsData(value.get())) return nullptr;
  const std::span<const uint8_t> bytes = BytesOf(value.get());
  if (bytes.empty()) return nullptr;
  return Adopt(QoStringCreateWithBytes(bytes.data(), bytes.size() - 1, kQoStringEncodingUTF8));
}

// The chassis text: "chassis-type" below the platform entry, up to its first zero byte.
StringRef CopyChassisText() {
  TypeRef value =
      RegistrySearchProperty("IODeviceTree:/efi/platform", "IODeviceTree", QVN_STR("chassis-type"));
  if (!value || !QoIsData(value.get())) return nullptr;
  return CreateStringBeforeZero(BytesOf(value.get()), kQoStringEncodingUTF8);
}

QoStringRef CopyComputerUniqueIdentifier() {
  StringRef board = CopyBoardText();
  if (!board) return UnknownBoard();
  if (!QoStringEqual(board.get(), QVN_STR("Tiv-5C1E0B77D4A09F32"))) return board.release();
  StringRef chassis = CopyChassisText();
  if (chassis && QoStringEqual(chassis.get(), QVN_STR("Rack Mount"))) {
    return QVN_STR("Tiv-9B03E6F1C28A4D75");
  }
  return board.release();
}

}  // namespace

extern "C" QVN_EXPORT QoStringRef QVN_GetComputerUniqueIdentfier(void) {
  // Not owned by the caller: parked in the calling thread's pool (a no-op for the constants).
  return Guarded(UnknownBoard(),
                 [] { return DeferRelease(Adopt(CopyComputerUniqueIdentifier())); });
}
