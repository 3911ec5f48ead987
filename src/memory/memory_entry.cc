// SPDX-License-Identifier: MIT
#include "memory/memory_entry.h"

namespace qvn::memory {

using namespace frame;

ByteProperty GetByteProperty(QoDictionaryRef properties, QoStringRef key) {
  QoTypeRef value = QoDictionaryGetValue(properties, key);
  if (value == nullptr || !QoIsData(value)) return {};
  const size_t length = QoDataGetLength(value);
  const uint8_t* bytes = QoDataGetBytePtr(value);
  // Present but empty data still counts as found, unlike an absent key: an empty "dimm-speeds"
  // then reaches AppendChosenSpeed and is written as "0x".
  if (bytes == nullptr || length == 0) return {true, {}};
  return {true, {bytes, length}};
}

Ref<QoArrayRef> CreateNameList(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kNoBytes[1] = {0};
  // An empty span may hold a null pointer, so a real byte stands in; the length passed stays 0.
  const uint8_t* start = bytes.empty() ? kNoBytes : bytes.data();
  const StringRef names =
      Adopt(QoStringCreateWithBytes(start, bytes.size(), kQoStringEncodingUTF8));
  if (!names) return nullptr;
  // The separator is one zero byte given by length: "A\0B\0" splits into "A", "B" and "".
  const StringRef separator = Adopt(QoStringCreateWithBytes(kNoBytes, 1, kQoStringEncodingUTF8));
  if (!separator) return nullptr;
  return Adopt(QoStringCreateArrayBySeparatingStrings(names.get(), separator.get()));
}

}  // namespace qvn::memory
