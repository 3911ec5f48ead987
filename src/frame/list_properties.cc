// SPDX-License-Identifier: MIT
#include "frame/list_properties.h"

#include <algorithm>
#include <cstring>

#include "qo/ascii.hpp"

namespace qvn::frame {

namespace {

// Turns registry property values into byte spans, and those spans into names or numbers. Single
// lookups and the one-pass lookup both end in BytesOf, which keeps two cases apart: a null or
// non-data value is not found, while empty data is found with an empty span. The list readers
// build on GetByteProperty, and names go on through NameList, which is checked as UTF-8 once and
// then split in place. Spans and views point into the property data, so the dictionary must
// outlive them.
ByteProperty BytesOf(QoTypeRef value) {
  if (value == nullptr || !QoIsData(value)) return {};
  const size_t length = QoDataGetLength(value);
  const uint8_t* bytes = QoDataGetBytePtr(value);
  if (bytes == nullptr || length == 0) return {true, {}};
  return {true, {bytes, length}};
}

// Passed through the dictionary walk as its context. The two spans run in parallel: the value for
// keys[i] goes to found[i].
struct WantedKeys {
  std::span<const std::string_view> keys;
  std::span<ByteProperty> found;
};

// Keys are matched by their text, as the dictionary matches them; each key is in it once.
// A key that is not a string has no UTF-8 text.
void MatchKey(QoTypeRef key, QoTypeRef value, void* context) {
  const auto& wanted = *static_cast<const WantedKeys*>(context);
  const char* utf8 = QoStringGetUTF8(key);
  if (utf8 == nullptr) return;
  const std::string_view text(utf8, QoStringGetUTF8Length(key));
  for (size_t index = 0; index < wanted.keys.size(); ++index) {
    if (wanted.keys[index] == text) {
      wanted.found[index] = BytesOf(value);
      // Stops at the first match, so a text listed twice in the wanted keys fills only its first
      // place.
      return;
    }
  }
}

}  // namespace

ByteProperty GetByteProperty(QoDictionaryRef properties, QoStringRef key) {
  return BytesOf(QoDictionaryGetValue(properties, key));
}

void GetBytePropertiesInto(QoDictionaryRef properties, std::span<const std::string_view> keys,
                           std::span<ByteProperty> found) {
  // Clears every place first, because the walk writes only the keys it meets; a reused array would
  // otherwise keep old answers.
  std::fill(found.begin(), found.end(), ByteProperty{});
  // Needs at least as many places as keys; places beyond that stay cleared.
  const WantedKeys wanted{keys, found.first(keys.size())};
  QoDictionaryApplyFunction(properties, MatchKey, const_cast<WantedKeys*>(&wanted));
}

namespace {

// ASCII is UTF-8 as it stands; other bytes are checked by making a string of them.
bool IsValidUTF8(std::span<const uint8_t> bytes) {
  if (qo::IsASCII(bytes)) return true;
  return static_cast<bool>(
      Adopt(QoStringCreateWithBytes(bytes.data(), bytes.size(), kQoStringEncodingUTF8)));
}

}  // namespace

// Checking the whole list once covers each entry, since a zero byte is never part of a longer
// UTF-8 sequence.
std::optional<NameList> NameList::Of(std::span<const uint8_t> bytes) {
  if (!IsValidUTF8(bytes)) return std::nullopt;
  return NameList(bytes);
}

size_t NameList::EntryEnd(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;  // an empty span may have no bytes to point at
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes.data())
                         : bytes.size();
}

// The bytes "a", 0, "b", 0 count as 3: "a", "b" and the empty entry after the last zero.
size_t NameList::Count() const {
  size_t zeros = 0;
  for (std::span<const uint8_t> rest = bytes_;; ++zeros) {
    const size_t end = EntryEnd(rest);
    // An end equal to the size means no zero byte is left, so this is the last entry; otherwise
    // end + 1 is still within the span.
    if (end == rest.size()) return zeros + 1;
    rest = rest.subspan(end + 1);
  }
}

std::optional<std::span<const uint8_t>> NameList::At(size_t index) const {
  std::optional<std::span<const uint8_t>> found;
  Visit([&](size_t at, std::span<const uint8_t> entry) {
    if (at == index) found = entry;
    // Walks from the start and stops once the entry is reached; an index past the last entry
    // leaves the result empty.
    return at >= index;
  });
  return found;
}

StringRef CreateNameString(std::span<const uint8_t> name) {
  // Gives an empty name a real address to pass, as the data pointer of an empty span may be null.
  static constexpr uint8_t kNoBytes[1] = {0};
  return Adopt(QoStringCreateWithBytes(name.empty() ? kNoBytes : name.data(), name.size(),
                                       kQoStringEncodingUTF8));
}

std::vector<std::string_view> ReadNameList(QoDictionaryRef properties, QoStringRef key) {
  std::vector<std::string_view> names;
  if (properties == nullptr) return names;
  const ByteProperty list = GetByteProperty(properties, key);
  if (!list.found || list.bytes.empty()) return names;
  std::optional<NameList> parsed = NameList::Of(list.bytes);
  if (!parsed) return names;
  // A list written "one text and a zero byte" each ends with an empty entry after the last.
  const size_t count = list.bytes.back() == 0 ? parsed->Count() - 1 : parsed->Count();
  names.reserve(count);
  parsed->Visit([&](size_t index, std::span<const uint8_t> entry) {
    // Stops before the empty entry that follows a final zero; empty entries in between are kept as
    // names.
    if (index >= count) return true;
    names.emplace_back(reinterpret_cast<const char*>(entry.data()), entry.size());
    return false;
  });
  return names;
}

std::vector<StringRef> CopyNameList(QoDictionaryRef properties, QoStringRef key) {
  std::vector<StringRef> names;
  for (std::string_view name : ReadNameList(properties, key)) {
    names.push_back(CreateNameString({reinterpret_cast<const uint8_t*>(name.data()), name.size()}));
  }
  return names;
}

std::vector<uint64_t> ReadBigEndianList(QoDictionaryRef properties, QoStringRef key, size_t width) {
  std::vector<uint64_t> numbers;
  if (properties == nullptr) return numbers;
  const ByteProperty data = GetByteProperty(properties, key);
  if (!data.found) return numbers;
  // The width must be at least 1, or the loop would not advance. With width 4 and 10 bytes it
  // reads at 0 and 4, then stops because 8 + 4 exceeds 10.
  for (size_t at = 0; at + width <= data.bytes.size(); at += width) {
    uint64_t value = 0;
    // The first byte ends up highest: 00 00 10 00 gives 4096. Beyond 8 bytes, the earliest ones
    // are shifted out.
    for (size_t i = 0; i < width; ++i) value = (value << 8) | data.bytes[at + i];
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace qvn::frame
