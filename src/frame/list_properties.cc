// SPDX-License-Identifier: MIT
#include "frame/list_properties.h"

#include <algorithm>

namespace qvn::frame {

ByteProperty GetByteProperty(QoDictionaryRef properties, QoStringRef key) {
  QoTypeRef value = QoDictionaryGetValue(properties, key);
  if (value == nullptr || !QoIsData(value)) return {};
  const size_t length = QoDataGetLength(value);
  const uint8_t* bytes = QoDataGetBytePtr(value);
  if (bytes == nullptr || length == 0) return {true, {}};
  return {true, {bytes, length}};
}

namespace {

// ASCII is UTF-8 as it stands; other bytes are checked by making a string of them.
bool IsValidUTF8(std::span<const uint8_t> bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte < 0x80; })) {
    return true;
  }
  return static_cast<bool>(
      Adopt(QoStringCreateWithBytes(bytes.data(), bytes.size(), kQoStringEncodingUTF8)));
}

}  // namespace

std::optional<NameList> NameList::Of(std::span<const uint8_t> bytes) {
  if (!IsValidUTF8(bytes)) return std::nullopt;
  return NameList(bytes);
}

size_t NameList::EntryEnd(std::span<const uint8_t> bytes) {
  return static_cast<size_t>(std::find(bytes.begin(), bytes.end(), uint8_t{0}) - bytes.begin());
}

size_t NameList::Count() const {
  return 1 + static_cast<size_t>(std::count(bytes_.begin(), bytes_.end(), uint8_t{0}));
}

std::optional<std::span<const uint8_t>> NameList::At(size_t index) const {
  std::optional<std::span<const uint8_t>> found;
  Visit([&](size_t at, std::span<const uint8_t> entry) {
    if (at == index) found = entry;
    return at >= index;
  });
  return found;
}

StringRef CreateNameString(std::span<const uint8_t> name) {
  static constexpr uint8_t kNoBytes[1] = {0};
  return Adopt(QoStringCreateWithBytes(name.empty() ? kNoBytes : name.data(), name.size(),
                                       kQoStringEncodingUTF8));
}

std::vector<StringRef> CopyNameList(QoDictionaryRef properties, QoStringRef key) {
  std::vector<StringRef> names;
  if (properties == nullptr) return names;
  const ByteProperty list = GetByteProperty(properties, key);
  if (!list.found || list.bytes.empty()) return names;
  std::optional<NameList> parsed = NameList::Of(list.bytes);
  if (!parsed) return names;
  // A list written "one text and a zero byte" each ends with an empty entry after the last.
  const size_t count = list.bytes.back() == 0 ? parsed->Count() - 1 : parsed->Count();
  parsed->Visit([&](size_t index, std::span<const uint8_t> entry) {
    if (index >= count) return true;
    names.push_back(CreateNameString(entry));
    return false;
  });
  return names;
}

std::vector<uint64_t> ReadBigEndianList(QoDictionaryRef properties, QoStringRef key, size_t width) {
  std::vector<uint64_t> numbers;
  if (properties == nullptr) return numbers;
  const ByteProperty data = GetByteProperty(properties, key);
  if (!data.found) return numbers;
  for (size_t at = 0; at + width <= data.bytes.size(); at += width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | data.bytes[at + i];
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace qvn::frame
