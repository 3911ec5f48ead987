// SPDX-License-Identifier: MIT
#include "computer/computer_entries.h"

#include "frame/bundle.h"
#include "frame/text.h"
#include "memory/memory_entry.h"

using namespace qvn::frame;

namespace qvn::computer {

// Reads name lists, number lists and texts from a registry entry's properties, and looks up
// localized texts. The readers treat null properties like a missing key and return their empty
// result, so a caller can pass on the result of a registry read unchecked. Callers pair the lists
// by index.
std::vector<StringRef> CopyNameList(QoDictionaryRef properties, QoStringRef key) {
  std::vector<StringRef> names;
  if (properties == nullptr) return names;
  const memory::ByteProperty list = memory::GetByteProperty(properties, key);
  if (!list.found || list.bytes.empty()) return names;
  std::optional<memory::NameList> parsed = memory::NameList::Of(list.bytes);
  if (!parsed) return names;
  // A list written "one text and a zero byte" each ends with an empty entry after the last.
  const size_t count = list.bytes.back() == 0 ? parsed->Count() - 1 : parsed->Count();
  parsed->Visit([&](size_t index, std::span<const uint8_t> entry) {
    if (index >= count) return true;
    names.push_back(memory::CreateNameString(entry));
    return false;
  });
  return names;
}

std::vector<uint64_t> ReadBigEndianList(QoDictionaryRef properties, QoStringRef key, size_t width) {
  std::vector<uint64_t> numbers;
  if (properties == nullptr) return numbers;
  const memory::ByteProperty data = memory::GetByteProperty(properties, key);
  if (!data.found) return numbers;
  // `width` must be 1 to 8: zero would never advance, and a larger one would shift the leading
  // bytes out. With width 4, the bytes 1f 4a 3e 92 give 0x1f4a3e92.
  for (size_t at = 0; at + width <= data.bytes.size(); at += width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | data.bytes[at + i];
    numbers.push_back(value);
  }
  return numbers;
}

StringRef CopyStringProperty(QoDictionaryRef properties, QoStringRef key) {
  if (properties == nullptr) return nullptr;
  QoTypeRef value = QoDictionaryGetValue(properties, key);
  if (value == nullptr || !QoIsString(value)) return nullptr;
  auto string = static_cast<QoStringRef>(value);
  // An empty text counts as absent, so callers need only test the Ref.
  if (QoStringGetLength(string) == 0) return nullptr;
  // Retained so that the result does not depend on the dictionary staying alive.
  return Retain(string);
}

StringRef CopyText(QoStringRef key, QoStringRef fallback) {
  StringRef text = CopyLocalizedString(GetQVNBundleRef(), key, fallback, kStringsTable);
  return text ? std::move(text) : Retain(fallback);
}

}  // namespace qvn::computer
