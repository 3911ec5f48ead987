// SPDX-License-Identifier: MIT
// Reading the byte-data properties of registry entries: the lists of names and of numbers the
// memory, graphics and storage entries state one item after another. Every value is outside
// data: readers look only at the bytes the data object holds, and text that is not valid UTF-8
// counts as absent.
#ifndef QVN_FRAME_LIST_PROPERTIES_H
#define QVN_FRAME_LIST_PROPERTIES_H

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "frame/ref.h"

namespace qvn::frame {

// The bytes of property `key` when it is byte data (`found` is false when it is absent or of
// another kind). The span lives as long as `properties`.
struct ByteProperty {
  bool found = false;
  std::span<const uint8_t> bytes;
};
ByteProperty GetByteProperty(QoDictionaryRef properties, QoStringRef key);

// What GetByteProperty gives for each of `keys`, found in one pass over the properties (a few
// keys of an entry cost less so than as many lookups). `found` has one place for each key.
void GetBytePropertiesInto(QoDictionaryRef properties, std::span<const std::string_view> keys,
                           std::span<ByteProperty> found);
template <size_t N>
std::array<ByteProperty, N> GetByteProperties(QoDictionaryRef properties,
                                              const std::array<std::string_view, N>& keys) {
  std::array<ByteProperty, N> found{};
  GetBytePropertiesInto(properties, keys, found);
  return found;
}

// A list of names: UTF-8 bytes split at every zero byte, so a list that ends with a zero byte
// has an empty last entry and no bytes make one empty entry. Read in place, name by name.
class NameList {
 public:
  // The list of `bytes`; nullopt when they are not valid UTF-8.
  static std::optional<NameList> Of(std::span<const uint8_t> bytes);

  // The entries, one more than the zero bytes.
  size_t Count() const;
  // Entry `index`; nullopt past the last one.
  std::optional<std::span<const uint8_t>> At(size_t index) const;
  // Calls visit(index, entry) for each entry in order until it returns true.
  template <class Visitor>
  void Visit(Visitor visit) const {
    std::span<const uint8_t> rest = bytes_;
    for (size_t index = 0;; ++index) {
      const size_t end = EntryEnd(rest);
      if (visit(index, rest.first(end)) || end == rest.size()) return;
      rest = rest.subspan(end + 1);
    }
  }

 private:
  explicit NameList(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  static size_t EntryEnd(std::span<const uint8_t> bytes);
  std::span<const uint8_t> bytes_;
};

// A new string of the bytes of one entry of a name list (valid UTF-8).
StringRef CreateNameString(std::span<const uint8_t> name);

// The entries of the name list under `key` (zero-terminated UTF-8 texts), read in place: the
// views live as long as `properties`. Empty when the property is absent, not byte data or not
// UTF-8.
std::vector<std::string_view> ReadNameList(QoDictionaryRef properties, QoStringRef key);
// The same entries as strings.
std::vector<StringRef> CopyNameList(QoDictionaryRef properties, QoStringRef key);
// The big-endian numbers of `width` bytes each under `key`; a trailing part shorter than the
// width is left out.
std::vector<uint64_t> ReadBigEndianList(QoDictionaryRef properties, QoStringRef key, size_t width);

}  // namespace qvn::frame

#endif
