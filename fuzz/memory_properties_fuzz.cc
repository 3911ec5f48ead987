// SPDX-License-Identifier: MIT
// Memory-module properties come from outside: the speed and type texts are made from any bytes
// without reading past them. The input is split into the four properties the texts read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qo/qo.h"
#include "quorvane.h"

namespace {
std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  return hex;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t quarter = size / 4;
  const char* names[4] = {"dimm-speeds", "dimm-types", "slot-names", "reg"};
  std::string properties;
  for (int i = 0; i < 4; ++i) {
    const size_t begin = quarter * static_cast<size_t>(i);
    const size_t length = i == 3 ? size - begin : quarter;
    if (i) properties += ", ";
    properties +=
        std::string("\"") + names[i] + "\": {\"hex\": \"" + Hex(data + begin, length) + "\"}";
  }
  const std::string profile = R"({"kernel": {"6.24": 8589934592, "hw.cpufamily": 1},
    "registry": {"IODeviceTree:/memory": {)" +
                              properties + "}}}";
  char error[256];
  if (!QoSetupUseMachineProfileText(profile.data(), profile.size(), error, sizeof error)) {
    __builtin_trap();  // the profile is well formed by construction
  }
  QoRelease(QVN_CopyCurrentRAMDescriptionWithType());
  return 0;
}
