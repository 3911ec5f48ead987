// SPDX-License-Identifier: MIT
// The texts come from the library's functions; the raw values from the registry properties
// and the kernel variable they are made of, read by the library's one reader of list records.
#include "summary/computer_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "computer/computer_entries.h"
#include "frame/list_properties.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "qo/fact_keys.hpp"
#include "quorvane.h"
#include "summary/owned_text.h"

namespace qvn::summary {

namespace {

namespace facts = qo::facts;
using frame::CopyNameList;
using frame::ReadBigEndianList;

// The text of an owned string; nullopt for none or an empty one.
std::optional<std::string> TakeStatedText(QoStringRef owned) {
  // Folds an empty text into nullopt, so the callers below have a single test for a fact that is
  // not stated.
  std::optional<std::string> text = TakeText(owned);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// The texts of a name list.
std::vector<std::string> Texts(QoDictionaryRef properties, const facts::RegistryProperty& list) {
  std::vector<std::string> texts;
  // Every name is kept, an empty one too: the lists of one entry are matched by index, and
  // dropping a name would move the later ones onto the wrong GPU or disk.
  for (const frame::StringRef& name : CopyNameList(properties, QoStringMakeConstant(list.key)))
    texts.push_back(TextOf(name.get()));
  return texts;
}

// Only the low 16 bits are written, so the caller shifts the half it wants into place: for the id
// 0x12345678, `id >> 16` gives "1234" and `id` itself "5678". Leading zeros are kept, so 0x2a
// gives "002a".
std::string Hex4(uint64_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id & 0xffff));
  return text;
}

// The `index`th text of a list, empty past its end.
const std::string& TextAt(const std::vector<std::string>& texts, size_t index) {
  static const std::string kNone;
  // Lists of one entry may differ in length, and a short one reads as empty here. The result
  // refers into `texts`, so it must not outlive the list.
  return index < texts.size() ? texts[index] : kNone;
}

// An empty text, whether stated so or read past a list's end, becomes the raw value for "not
// stated".
RawScalar TextOrNothing(const std::string& text) {
  if (text.empty()) return std::monostate{};
  return text;
}

RawScalar Stated(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return *text;
}

// A property's text (a string, or byte data as its bytes); nullopt when absent or empty.
std::optional<std::string> PropertyText(const facts::RegistryProperty& property) {
  const frame::TypeRef value =
      frame::RegistryCopyProperty(property.entry, QoStringMakeConstant(property.key));
  // Stays empty when the property is absent or of a type other than the two below, so all these
  // cases end in nullopt.
  std::string text;
  if (value && QoIsString(value.get())) {
    text = TextOf(static_cast<QoStringRef>(value.get()));
  } else if (value && QoIsData(value.get())) {
    auto data = static_cast<QoDataRef>(value.get());
    // The length comes from the data object, since its bytes need not end in a NUL.
    text.assign(reinterpret_cast<const char*>(QoDataGetBytePtr(data)), QoDataGetLength(data));
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> KernelText(const facts::KernelVariable& variable) {
  char text[256] = {};
  // One byte less than the buffer, which is zeroed, so the last byte stays a terminator.
  size_t length = sizeof text - 1;
  if (qo_sysctlbyname(variable.key, text, &length) != 0) return std::nullopt;
  // Cuts at the first NUL within the returned length, so a length that counts the terminator does
  // not put a NUL into the value.
  std::string value(text, strnlen(text, length));
  if (value.empty()) return std::nullopt;
  return value;
}

// A record of named values; nothing when none of them is stated.
RawValue RecordOrNothing(std::vector<std::pair<const char*, RawScalar>> members) {
  // One stated member is enough to keep the whole record, its unstated members included: a
  // firmware with only a version still gives vendor, version and date, two of them holding
  // nothing.
  for (const auto& member : members) {
    if (!std::holds_alternative<std::monostate>(member.second)) return RawRecord{members, {}};
  }
  return std::monostate{};
}

// The place the GPU's kind gives it in the graphics text.
int PlaceInTheText(const RawRecord& gpu) {
  // Index 3 is "kind" in the records AskGraphics builds; changing the order of the members there
  // means changing it here. A kind not stated ranks as the empty word.
  const auto* kind = std::get_if<std::string>(&gpu.members[3].second);
  return computer::GraphicsPlace(kind != nullptr ? *kind : "");
}

RawValue ListOrNothing(std::vector<RawRecord> records) {
  // A list without records is given as nothing, the same raw value as for any other fact not
  // stated.
  if (records.empty()) return std::monostate{};
  return records;
}

// The numbers of `width` bytes each of a list.
std::vector<uint64_t> Numbers(QoDictionaryRef properties, const facts::RegistryProperty& list,
                              size_t width) {
  return ReadBigEndianList(properties, QoStringMakeConstant(list.key), width);
}

}  // namespace

FactAnswer AskGraphics() {
  const frame::Ref<QoDictionaryRef> properties =
      frame::RegistryCopyProperties(facts::kGraphicsEntry);
  const std::vector<std::string> names = Texts(properties.get(), facts::kGPUNames);
  const std::vector<std::string> kinds = Texts(properties.get(), facts::kGPUKinds);
  const std::vector<std::string> addresses = Texts(properties.get(), facts::kGPUAddresses);
  const std::vector<uint64_t> ids = Numbers(properties.get(), facts::kGPUIds, 4);
  // The longer of the two lists decides, so a GPU with an id but no name is still listed: two ids
  // and one name give two records, the second without a name. Kinds and addresses add no records
  // of their own.
  const size_t count = std::max(names.size(), ids.size());
  std::vector<RawRecord> gpus;
  for (size_t i = 0; i < count; ++i) {
    // A GPU known only by its name gets 0, which is written as "0000" for both ids.
    const uint64_t id = i < ids.size() ? ids[i] : 0;
    gpus.push_back({{{"vendor_id", Hex4(id >> 16)},
                     {"device_id", Hex4(id)},
                     {"name", TextOrNothing(TextAt(names, i))},
                     {"kind", TextOrNothing(TextAt(kinds, i))}},
                    TextAt(addresses, i)});
  }
  // In the order the graphics text names them.
  std::stable_sort(gpus.begin(), gpus.end(), [](const RawRecord& a, const RawRecord& b) {
    // The records are complete before they are sorted, so each keeps its own address; the stable
    // sort leaves GPUs of equal place in the registry's order.
    return PlaceInTheText(a) < PlaceInTheText(b);
  });
  return {TakeStatedText(QVN_CopyGraphicsDescription()), ListOrNothing(std::move(gpus))};
}

FactAnswer AskStorage() {
  const frame::Ref<QoDictionaryRef> properties =
      frame::RegistryCopyProperties(facts::kStorageEntry);
  const std::vector<uint64_t> sizes = Numbers(properties.get(), facts::kDiskSizes, 8);
  const std::vector<std::string> kinds = Texts(properties.get(), facts::kDiskKinds);
  const std::vector<std::string> models = Texts(properties.get(), facts::kDiskModels);
  const std::vector<std::string> devices = Texts(properties.get(), facts::kDiskDevices);
  std::vector<RawRecord> disks;
  // The sizes decide how many disks there are; the other lists only add to them by index.
  for (size_t i = 0; i < sizes.size(); ++i) {
    disks.push_back({{{"bytes", sizes[i]},
                      {"kind", TextOrNothing(TextAt(kinds, i))},
                      {"model", TextOrNothing(TextAt(models, i))}},
                     TextAt(devices, i)});
  }
  return {TakeStatedText(QVN_CopyStorageDescription()), ListOrNothing(std::move(disks))};
}

FactAnswer AskFirmware() {
  return {TakeStatedText(QVN_CopyFirmwareDescription()),
          RecordOrNothing({{"vendor", Stated(PropertyText(facts::kFirmwareVendor))},
                           {"version", Stated(PropertyText(facts::kFirmwareVersion))},
                           {"date", Stated(PropertyText(facts::kFirmwareDate))}})};
}

FactAnswer AskVirtualization() {
  return {TakeStatedText(QVN_CopyVirtualizationDescription()),
          RecordOrNothing({{"hypervisor", Stated(PropertyText(facts::kHypervisor))},
                           {"container", Stated(PropertyText(facts::kContainer))}})};
}

FactAnswer AskOperatingSystem() {
  const std::optional<std::string> name = PropertyText(facts::kOSName);
  const std::optional<std::string> release = KernelText(facts::kOSRelease);
  // Without a release the text is the name alone, and without either it stays nullopt.
  std::optional<std::string> text = name;
  if (release) {
    // The word goes through WordText for the display text only; the raw record below holds the
    // bare release. A name "Example 1" and a release "6.1.0" are joined with ", ", the word
    // standing before the release; without a name the text starts at the word.
    const std::string kernel = WordText("Kernel") + " " + *release;
    text = name ? *name + ", " + kernel : kernel;
  }
  return {text,
          RecordOrNothing({{"pretty_name", Stated(name)}, {"kernel_release", Stated(release)}})};
}

}  // namespace qvn::summary
