// SPDX-License-Identifier: MIT
// Property-list reader: any bytes give a property list or nothing, never a crash or a leak.
#include <cstddef>
#include <cstdint>

#include "qo/qo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QoStringRef error = nullptr;
  QoTypeRef plist = QoPropertyListCreateWithBytes(data, size, &error);
  QoRelease(plist);
  QoRelease(error);
  return 0;
}
