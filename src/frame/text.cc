// SPDX-License-Identifier: MIT
#include "frame/text.h"

#include <algorithm>

namespace qvn::frame {

// Turns a byte buffer into a string without searching past its span: the bytes 41 42 00 43 give
// length 2.
StringRef CreateStringBeforeZero(std::span<const uint8_t> bytes, QoStringEncoding encoding) {
  const auto zero = std::ranges::find(bytes, uint8_t{0});
  const auto length = static_cast<size_t>(zero - bytes.begin());
  return Adopt(QoStringCreateWithBytes(bytes.data(), length, encoding));
}

}  // namespace qvn::frame
