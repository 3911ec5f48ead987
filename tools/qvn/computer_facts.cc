// SPDX-License-Identifier: MIT
// The texts come from the library's functions; the raw values from the registry properties
// and the kernel variable they are made of.
#include "computer_facts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "qo/qo.h"
#include "quorvane.h"

namespace qvn_tool {

namespace {

// Takes over the caller's reference: the text is copied out first and the string then released.
// Null and empty both become nullopt, so a fact without text has a single form.
std::optional<std::string> TakeText(QoStringRef string) {
  if (string == nullptr) return std::nullopt;
  std::string text(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
  QoRelease(string);
  if (text.empty()) return std::nullopt;
  return text;
}

// The property's value as raw bytes (byte data) or text (a string); nullopt when absent.
std::optional<std::string> PropertyBytes(const char* path, const char* key) {
  // The entry is released as soon as the property has been copied from it; the value is a
  // reference of its own and is released only after its bytes are copied out.
  QoRegistryEntryRef entry = QoRegistryEntryFromPath(path);
  if (entry == nullptr) return std::nullopt;
  QoTypeRef value = QoRegistryEntryCopyProperty(entry, QoStringMakeConstant(key));
  QoRegistryEntryRelease(entry);
  std::optional<std::string> bytes;
  // The type is checked before the cast, as a property may hold something else; a value that is
  // neither data nor a string gives nullopt.
  if (value != nullptr && QoIsData(value)) {
    auto data = static_cast<QoDataRef>(value);
    bytes =
        std::string(reinterpret_cast<const char*>(QoDataGetBytePtr(data)), QoDataGetLength(data));
  } else if (value != nullptr && QoIsString(value)) {
    auto string = static_cast<QoStringRef>(value);
    bytes = std::string(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
  }
  QoRelease(value);
  return bytes;
}

// Treats an empty property like an absent one, which PropertyBytes keeps apart.
std::optional<std::string> PropertyText(const char* path, const char* key) {
  std::optional<std::string> text = PropertyBytes(path, key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// Zero-terminated texts one after another.
std::vector<std::string> Texts(const std::optional<std::string>& bytes) {
  std::vector<std::string> texts;
  if (!bytes) return texts;
  size_t start = 0;
  // An empty text between two zeros is kept, so that positions still match the lists read beside
  // this one: "a\0\0b\0" gives "a", "" and "b". A zero at the very end adds no further entry, and
  // a last text without a zero is still taken.
  while (start < bytes->size()) {
    size_t end = bytes->find('\0', start);
    if (end == std::string::npos) end = bytes->size();
    texts.push_back(bytes->substr(start, end - start));
    start = end + 1;
  }
  return texts;
}

// Reads consecutive numbers of `width` bytes, highest byte first. The width must be from 1 to 8:
// with 0 the loop would not advance, and beyond 8 the upper bytes would be shifted out.
std::vector<uint64_t> BigEndian(const std::optional<std::string>& bytes, size_t width) {
  std::vector<uint64_t> numbers;
  if (!bytes) return numbers;
  // Bytes left over at the end that do not fill a number are dropped: with width 4, the bytes 00
  // 00 01 02 03 give the single number 258.
  for (size_t at = 0; at + width <= bytes->size(); at += width) {
    uint64_t value = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended and setting all
    // the higher bits.
    for (size_t i = 0; i < width; ++i)
      value = (value << 8) | static_cast<uint8_t>((*bytes)[at + i]);
    numbers.push_back(value);
  }
  return numbers;
}

// Only the low 16 bits are written, so a 32-bit id is split by two calls: for 0x12345678, id >> 16
// gives "1234" and id itself "5678".
std::string Hex4(uint64_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id & 0xffff));
  return text;
}

RawScalar TextOrNothing(const std::string& text) {
  if (text.empty()) return std::monostate{};
  return text;
}

RawScalar Stated(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return *text;
}

std::optional<std::string> KernelText(const char* name) {
  char text[256] = {};
  // One byte less than the buffer is offered, so the zeroed last byte still ends the text when the
  // value fills the rest.
  size_t length = sizeof text - 1;
  if (qo_sysctlbyname(name, text, &length) != 0) return std::nullopt;
  // strnlen stops at the first zero byte or at the length, whichever comes first, so a terminator
  // counted in the length does not end up in the value.
  std::string value(text, strnlen(text, length));
  if (value.empty()) return std::nullopt;
  return value;
}

// One stated member is enough to keep the whole record, with its unstated members as monostate.
// When none is stated the record itself becomes monostate, so the raw value reads as absent and
// not as a record of blanks.
RawValue RecordOrNothing(RawRecord record) {
  for (const auto& member : record.members) {
    if (!std::holds_alternative<std::monostate>(member.second)) return record;
  }
  return std::monostate{};
}

}  // namespace

FactAnswer AskGraphics() {
  const char* path = "IODeviceTree:/graphics";
  std::vector<std::string> names = Texts(PropertyBytes(path, "gpu-names"));
  std::vector<std::string> kinds = Texts(PropertyBytes(path, "gpu-kinds"));
  std::vector<uint64_t> ids = BigEndian(PropertyBytes(path, "gpu-ids"), 4);
  // The lists are matched by position and may differ in length. A name or an id is enough to make
  // a GPU; a kind alone is not.
  const size_t count = std::max(names.size(), ids.size());
  std::vector<RawRecord> gpus;
  for (size_t i = 0; i < count; ++i) {
    // A GPU without an id gets 0 and so shows "0000" for both ids, while a missing name or kind is
    // left as nothing.
    const uint64_t id = i < ids.size() ? ids[i] : 0;
    gpus.push_back({{{"vendor_id", Hex4(id >> 16)},
                     {"device_id", Hex4(id)},
                     {"name", TextOrNothing(i < names.size() ? names[i] : "")},
                     {"kind", TextOrNothing(i < kinds.size() ? kinds[i] : "")}}});
  }
  FactAnswer answer{TakeText(QVN_CopyGraphicsDescription()), std::monostate{}};
  // With no GPU the raw value stays monostate, which is written as JSON null and not as an empty
  // list.
  if (!gpus.empty()) answer.raw = std::move(gpus);
  return answer;
}

FactAnswer AskStorage() {
  const char* path = "IODeviceTree:/storage";
  std::vector<uint64_t> sizes = BigEndian(PropertyBytes(path, "disk-sizes"), 8);
  std::vector<std::string> kinds = Texts(PropertyBytes(path, "disk-kinds"));
  std::vector<std::string> models = Texts(PropertyBytes(path, "disk-models"));
  std::vector<RawRecord> disks;
  // The sizes decide how many disks there are: a disk without a kind or model still gets a record,
  // and kinds or models beyond the last size are ignored.
  for (size_t i = 0; i < sizes.size(); ++i) {
    disks.push_back({{{"bytes", sizes[i]},
                      {"kind", TextOrNothing(i < kinds.size() ? kinds[i] : "")},
                      {"model", TextOrNothing(i < models.size() ? models[i] : "")}}});
  }
  FactAnswer answer{TakeText(QVN_CopyStorageDescription()), std::monostate{}};
  if (!disks.empty()) answer.raw = std::move(disks);
  return answer;
}

FactAnswer AskFirmware() {
  const char* path = "IODeviceTree:/efi";
  return {TakeText(QVN_CopyFirmwareDescription()),
          RecordOrNothing({{{"vendor", Stated(PropertyText(path, "firmware-vendor"))},
                            {"version", Stated(PropertyText(path, "firmware-version"))},
                            {"date", Stated(PropertyText(path, "firmware-date"))}}})};
}

// Both words are properties of the registry's root entry. With neither present the raw value is
// monostate, whatever the display text says.
FactAnswer AskVirtualization() {
  return {TakeText(QVN_CopyVirtualizationDescription()),
          RecordOrNothing({{{"hypervisor", Stated(PropertyText("IOService:/", "hypervisor"))},
                            {"container", Stated(PropertyText("IOService:/", "container"))}}})};
}

FactAnswer AskOperatingSystem() {
  const std::optional<std::string> name = PropertyText("IOService:/", "os-name");
  const std::optional<std::string> release = KernelText("kern.osrelease");
  std::optional<std::string> text = name;
  // Name and release are each optional: "Example 1" and 6.1 give "Example 1, Kernel 6.1" when
  // ToolText returns the word unchanged, the release alone gives "Kernel 6.1", and the name alone
  // stands by itself. With neither, the text stays nullopt.
  if (release) {
    const std::string kernel = ToolText("Kernel") + " " + *release;
    text = name ? *name + ", " + kernel : kernel;
  }
  return {text,
          RecordOrNothing({{{"pretty_name", Stated(name)}, {"kernel_release", Stated(release)}}})};
}

}  // namespace qvn_tool
