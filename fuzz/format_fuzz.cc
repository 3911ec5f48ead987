// SPDX-License-Identifier: MIT
// Format expander: a format from a translation can ask for anything; it must never read an
// argument that was not passed.
#include <cstddef>
#include <cstdint>

#include "qo/qo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QoStringRef format = QoStringCreateWithBytes(data, size, kQoStringEncodingUTF8);
  if (format == nullptr) return 0;
  QoStringRef word = QoStringMakeConstant("Quad-Core");
  QoFormatArg args[3] = {};
  args[0].kind = kQoFormatArgInt;
  args[0].value.i = 2;
  args[1].kind = kQoFormatArgObject;
  args[1].value.object = word;
  args[2].kind = kQoFormatArgUnsigned;
  args[2].value.u = 0xE9;
  for (size_t count = 0; count <= 3; ++count) {
    QoRelease(QoStringCreateWithFormatArgs(format, args, count));
  }
  QoMutableStringRef appended = QoStringCreateMutable();
  QoStringAppendFormatArgs(appended, format, args, 3);
  QoRelease(appended);
  QoRelease(format);
  return 0;
}
