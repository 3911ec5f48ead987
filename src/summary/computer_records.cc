// SPDX-License-Identifier: MIT
// The texts come from the library's functions; the raw values from the registry properties
// and the kernel variable they are made of, read by the library's one reader of list records.
#include "summary/computer_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "computer/computer_entries.h"
#include "frame/platform_ops.h"
#include "frame/text.h"
#include "quorvane.h"
#include "summary/owned_text.h"

namespace qvn::summary {

namespace {

using computer::CopyNameList;
using computer::ReadBigEndianList;

// The text of an owned string; nullopt for none or an empty one.
std::optional<std::string> TakeStatedText(QoStringRef owned) {
  std::optional<std::string> text = TakeText(owned);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::vector<std::string> Texts(QoDictionaryRef properties, QoStringRef key) {
  std::vector<std::string> texts;
  for (const frame::StringRef& name : CopyNameList(properties, key))
    texts.push_back(TextOf(name.get()));
  return texts;
}

std::string Hex4(uint64_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id & 0xffff));
  return text;
}

// The `index`th text of a list, empty past its end.
const std::string& TextAt(const std::vector<std::string>& texts, size_t index) {
  static const std::string kNone;
  return index < texts.size() ? texts[index] : kNone;
}

RawScalar TextOrNothing(const std::string& text) {
  if (text.empty()) return std::monostate{};
  return text;
}

RawScalar Stated(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return *text;
}

// A property's text (a string, or byte data as its bytes); nullopt when absent or empty.
std::optional<std::string> PropertyText(const char* path, const char* key) {
  const frame::TypeRef value = frame::RegistryCopyProperty(path, QoStringMakeConstant(key));
  std::string text;
  if (value && QoIsString(value.get())) {
    text = TextOf(static_cast<QoStringRef>(value.get()));
  } else if (value && QoIsData(value.get())) {
    auto data = static_cast<QoDataRef>(value.get());
    text.assign(reinterpret_cast<const char*>(QoDataGetBytePtr(data)), QoDataGetLength(data));
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> KernelText(const char* name) {
  char text[256] = {};
  size_t length = sizeof text - 1;
  if (qo_sysctlbyname(name, text, &length) != 0) return std::nullopt;
  std::string value(text, strnlen(text, length));
  if (value.empty()) return std::nullopt;
  return value;
}

// A record of named values; nothing when none of them is stated.
RawValue RecordOrNothing(std::vector<std::pair<const char*, RawScalar>> members) {
  for (const auto& member : members) {
    if (!std::holds_alternative<std::monostate>(member.second)) return RawRecord{members, {}};
  }
  return std::monostate{};
}

RawValue ListOrNothing(std::vector<RawRecord> records) {
  if (records.empty()) return std::monostate{};
  return records;
}

}  // namespace

FactAnswer AskGraphics() {
  const frame::Ref<QoDictionaryRef> properties = frame::RegistryCopyProperties(computer::kGraphicsEntryPath);
  const std::vector<std::string> names = Texts(properties.get(), QVN_STR("gpu-names"));
  const std::vector<std::string> kinds = Texts(properties.get(), QVN_STR("gpu-kinds"));
  const std::vector<std::string> addresses = Texts(properties.get(), QVN_STR("gpu-addresses"));
  const std::vector<uint64_t> ids = ReadBigEndianList(properties.get(), QVN_STR("gpu-ids"), 4);
  const size_t count = std::max(names.size(), ids.size());
  std::vector<RawRecord> gpus;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t id = i < ids.size() ? ids[i] : 0;
    gpus.push_back({{{"vendor_id", Hex4(id >> 16)},
                     {"device_id", Hex4(id)},
                     {"name", TextOrNothing(TextAt(names, i))},
                     {"kind", TextOrNothing(TextAt(kinds, i))}},
                    TextAt(addresses, i)});
  }
  // In the order the graphics text names them.
  std::stable_partition(gpus.begin(), gpus.end(), [](const RawRecord& gpu) {
    const auto* kind = std::get_if<std::string>(&gpu.members[3].second);
    return kind != nullptr && *kind == "discrete";
  });
  return {TakeStatedText(QVN_CopyGraphicsDescription()), ListOrNothing(std::move(gpus))};
}

FactAnswer AskStorage() {
  const frame::Ref<QoDictionaryRef> properties = frame::RegistryCopyProperties(computer::kStorageEntryPath);
  const std::vector<uint64_t> sizes =
      ReadBigEndianList(properties.get(), QVN_STR("disk-sizes"), 8);
  const std::vector<std::string> kinds = Texts(properties.get(), QVN_STR("disk-kinds"));
  const std::vector<std::string> models = Texts(properties.get(), QVN_STR("disk-models"));
  const std::vector<std::string> devices = Texts(properties.get(), QVN_STR("disk-devices"));
  std::vector<RawRecord> disks;
  for (size_t i = 0; i < sizes.size(); ++i) {
    disks.push_back({{{"bytes", sizes[i]},
                      {"kind", TextOrNothing(TextAt(kinds, i))},
                      {"model", TextOrNothing(TextAt(models, i))}},
                     TextAt(devices, i)});
  }
  return {TakeStatedText(QVN_CopyStorageDescription()), ListOrNothing(std::move(disks))};
}

FactAnswer AskFirmware() {
  const char* path = computer::kFirmwareEntryPath;
  return {TakeStatedText(QVN_CopyFirmwareDescription()),
          RecordOrNothing({{"vendor", Stated(PropertyText(path, "firmware-vendor"))},
                            {"version", Stated(PropertyText(path, "firmware-version"))},
                            {"date", Stated(PropertyText(path, "firmware-date"))}})};
}

FactAnswer AskVirtualization() {
  const char* path = computer::kServiceRootPath;
  return {TakeStatedText(QVN_CopyVirtualizationDescription()),
          RecordOrNothing({{"hypervisor", Stated(PropertyText(path, "hypervisor"))},
                            {"container", Stated(PropertyText(path, "container"))}})};
}

FactAnswer AskOperatingSystem() {
  const std::optional<std::string> name = PropertyText(computer::kServiceRootPath, "os-name");
  const std::optional<std::string> release = KernelText("kern.osrelease");
  std::optional<std::string> text = name;
  if (release) {
    const std::string kernel = WordText("Kernel") + " " + *release;
    text = name ? *name + ", " + kernel : kernel;
  }
  return {text,
          RecordOrNothing({{"pretty_name", Stated(name)}, {"kernel_release", Stated(release)}})};
}

}  // namespace qvn::summary
