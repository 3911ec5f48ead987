// SPDX-License-Identifier: MIT
// Bundle objects: made for a directory, asked for localized strings and resource locations.
#include <array>
#include <optional>
#include <string>

#include "bundle/bundle_data.h"
#include "bundle/file_system.h"
#include "bundle/plist_cache.h"
#include "bundle/read_stream.h"
#include "bundle/url.h"
#include "common/file.h"
#include "common/published_table.h"
#include "common/setup_generation.h"
#include "object/string_object.h"
#include "qo/bundle.h"
#include "qo/guarded.hpp"
#include "qo/ref.hpp"
#include "qo/string.h"

namespace qo::bundle {
namespace {

// The bundle object of each directory, made once and immortal: making a bundle for a
// directory again (a caller without a registered bundle does it on every call) allocates
// nothing and leaves nothing behind. Two threads making the first one at once both get the
// one linked first (the other is freed unseen).
common::PublishedTable<QoBundleRef> gBundleObjects;

// The table a lookup with no table name reads.
constexpr const char* kDefaultTableName = "Localizable";

using object::CreateStringFromUTF8;
using object::TextOf;

// What a lookup gives when the table has no text: the default's text, else the key's.
QoStringRef CopyFallback(QoStringRef key, QoStringRef defaultValue) {
  if (QoIsString(defaultValue)) return QoStringCreateCopy(defaultValue);
  if (QoIsString(key)) return QoStringCreateCopy(key);
  return QoStringGetEmpty();
}

// The text under `key` (a string) in the table named by `table` in the chosen language;
// nullptr when the table has none. The texts are immortal.
QoStringRef FindText(const BundleData& data, QoStringRef key, QoStringRef table) {
  std::string_view table_name = QoIsString(table) ? TextOf(table) : kDefaultTableName;
  const StringTable& strings = data.Table(data.ChosenLanguage(), table_name);
  auto found = strings.texts.find(TextOf(key));
  return found != strings.texts.end() ? found->second : nullptr;
}

// Lookups by a constant key and table name are remembered per thread until the next set-up
// call (which may choose another language): a constant is immortal, so its address names its
// text for good, and bundle data and their tables are never freed. A hit reads only the
// thread's memory and the set-up generation. Direct-mapped by the key's address: a lookup
// that meets another key in its slot replaces it.
struct RecentText {
  uint64_t generation = 0;
  const BundleData* data = nullptr;
  QoStringRef key = nullptr;
  QoStringRef table = nullptr;
  QoStringRef text = nullptr;  // nullptr: the table has no text for the key
};
constexpr size_t kRecentTexts = 32;
constinit thread_local std::array<RecentText, kRecentTexts> tRecentTexts{};

RecentText& RecentTextSlot(QoStringRef key) {
  const auto address = reinterpret_cast<uintptr_t>(key);
  return tRecentTexts[(address / alignof(QoObject)) % kRecentTexts];
}

bool IsRemembered(QoStringRef key, QoStringRef table) {
  return object::IsConstant(key) && (table == nullptr || object::IsConstant(table));
}

// FindText inside a call section of its own; false when it failed (nothing can be told then).
bool FindTextGuarded(const BundleData& data, QoStringRef key, QoStringRef table,
                     QoStringRef* text) {
  return Guarded(false, [&] {
    *text = FindText(data, key, table);
    return true;
  });
}

// NULL when the lookup failed.
QoStringRef CopyLocalized(const BundleData& data, QoStringRef key, QoStringRef defaultValue,
                          QoStringRef table) {
  if (!QoIsString(key)) return CopyFallback(key, defaultValue);
  QoStringRef text = nullptr;
  if (!IsRemembered(key, table)) {
    if (!FindTextGuarded(data, key, table, &text)) return nullptr;
  } else {
    RecentText& recent = RecentTextSlot(key);
    const uint64_t generation = common::SetupGeneration();
    if (recent.generation != generation || recent.data != &data || recent.key != key ||
        recent.table != table) {
      if (!FindTextGuarded(data, key, table, &text)) return nullptr;
      recent = RecentText{generation, &data, key, table, text};
    }
    text = recent.text;
  }
  if (text == nullptr) return CopyFallback(key, defaultValue);
  return text;  // immortal: the caller's release does nothing
}

// resources/<name>.<type> in the bundle; nullopt when a part could leave the directory.
std::optional<std::string> ResourcePath(const BundleData& data, std::string_view name,
                                        std::string_view type) {
  if (!IsPlainComponent(name) || (!type.empty() && !IsPlainComponent(type))) return std::nullopt;
  constexpr std::string_view kFolder = "/resources/";
  std::string path;
  path.reserve(data.path.size() + kFolder.size() + name.size() + 1 + type.size());  // one buffer
  path += data.path;
  path += kFolder;
  path += name;
  if (!type.empty()) {
    path += '.';
    path += type;
  }
  return path;
}

QoURLRef CopyResource(const BundleData& data, std::string_view name, std::string_view type) {
  std::optional<std::string> path = ResourcePath(data, name, type);
  if (!path || !IsRegularFile(*path)) return nullptr;
  return QoURLCreateWithFileSystemPath(path->c_str(), false);
}

// What a stream on the resource's location gives, with the one look at the file that finds
// it also telling its version: the location never leaves the call, so that version is the
// one the stream is on. `kept` learns the version and the kept list when what was read is
// the list kept for the version seen.
struct KeptResource {
  FileIdentity identity;
  QoTypeRef plist = nullptr;
};
QoTypeRef CopyResourcePropertyList(std::string path, KeptResource* kept = nullptr) {
  std::optional<FileIdentity> seen = IdentityOfPath(path);
  if (!seen) return nullptr;  // no regular file: no resource
  auto* stream = object::Make<ReadStream>(std::move(path));
  const Ref<QoTypeRef> held = Adopt<QoTypeRef>(stream);
  if (!stream->Open(seen)) return nullptr;
  QoTypeRef plist = QoPropertyListCreateWithStream(stream, nullptr);
  stream->Close();
  if (kept != nullptr && plist != nullptr && FindParsedPropertyList(*seen) == plist) {
    *kept = KeptResource{*seen, plist};
  }
  return plist;
}

// The resource lists a thread read last by constant name and type, with their paths: while
// the file is the version seen then (one look at it tells), the list kept for that version is
// the answer, and nothing is joined, made or searched. Kept lists are immortal, so one
// remembered stays valid whatever the shared table drops meanwhile. A few entries, replaced in
// turn; the paths are freed with the entry they belong to, or when the thread ends.
struct RecentResource {
  const BundleData* data = nullptr;
  QoStringRef name = nullptr;
  QoStringRef type = nullptr;
  std::string path;
  KeptResource kept;
};
constexpr size_t kRecentResources = 4;
thread_local std::array<RecentResource, kRecentResources> tRecentResources;
thread_local size_t tNextRecentResource = 0;

RecentResource* FindRecentResource(const BundleData& data, QoStringRef name, QoStringRef type) {
  for (RecentResource& recent : tRecentResources) {
    if (recent.data == &data && recent.name == name && recent.type == type) return &recent;
  }
  return nullptr;
}

// The list kept for the version of the file the entry's path now names, when it is the one
// remembered and not larger than a resource may now be; nullptr when there is no regular
// file; nullopt when the list must be read.
std::optional<QoTypeRef> RememberedPropertyList(const RecentResource& recent) {
  std::optional<FileIdentity> now = IdentityOfPath(recent.path);
  if (!now) return QoTypeRef{nullptr};
  if (recent.kept.plist == nullptr || !(*now == recent.kept.identity) ||
      static_cast<uint64_t>(now->size) > common::FileCap(kQoFileResource)) {
    return std::nullopt;
  }
  return recent.kept.plist;
}

// Reads the list for an entry not remembered or no longer current, and remembers it.
QoTypeRef CopyAndRememberPropertyList(const BundleData& data, QoStringRef name, QoStringRef type) {
  RecentResource* recent = FindRecentResource(data, name, type);
  if (recent == nullptr) {
    std::optional<std::string> path = ResourcePath(data, TextOf(name), TextOf(type));
    if (!path) return nullptr;
    recent = &tRecentResources[tNextRecentResource];
    tNextRecentResource = (tNextRecentResource + 1) % kRecentResources;
    *recent = RecentResource{&data, name, type, std::move(*path), {}};
  }
  recent->kept = {};
  return CopyResourcePropertyList(recent->path, &recent->kept);
}

}  // namespace

const Bundle* MakeBundleForDirectory(const char* directory) {
  QoURLRef url = QoURLCreateWithFileSystemPath(directory, true);
  QoBundleRef bundle = QoBundleCreateWithLocation(url);
  QoRelease(url);
  return AsBundle(bundle);
}

}  // namespace qo::bundle

using qo::Guarded;
using qo::bundle::AsBundle;

QoBundleRef QoBundleCreateWithLocation(QoURLRef directory) {
  const auto* url = qo::bundle::AsURL(directory);
  if (url == nullptr || !qo::bundle::IsDirectory(url->path)) return nullptr;
  return Guarded<QoBundleRef>(nullptr, [&] {
    if (const QoBundleRef* made = qo::bundle::gBundleObjects.Find(url->path)) return *made;
    QoBundleRef mine = qo::object::MakeImmortal(
        qo::object::Make<qo::bundle::Bundle>(qo::bundle::BundleDataForPath(url->path)));
    QoBundleRef kept = qo::bundle::gBundleObjects.FindOrAdd(url->path, [&] { return mine; });
    if (kept != mine) qo::object::FreeMadeImmortal({mine});  // nobody saw it
    return kept;
  });
}

QoStringRef QoBundleCopyPath(QoBundleRef bundle) {
  const auto* found = AsBundle(bundle);
  if (found == nullptr) return nullptr;
  return QoStringCreateWithCString(found->data.path.c_str(), kQoStringEncodingUTF8);
}

// Takes no call section of its own: what it reads is the thread's own memory, immortal texts
// and, on a miss, tables read inside a guarded lookup; the fallback copy is an entry itself.
QoStringRef QoBundleCopyLocalizedString(QoBundleRef bundle, QoStringRef key,
                                        QoStringRef defaultValue, QoStringRef table) {
  const auto* found = AsBundle(bundle);
  if (found == nullptr) return qo::bundle::CopyFallback(key, defaultValue);
  return qo::bundle::CopyLocalized(found->data, key, defaultValue, table);
}

QoStringRef QoBundleCopyChosenLanguage(QoBundleRef bundle) {
  const auto* found = AsBundle(bundle);
  if (found == nullptr) return nullptr;
  return Guarded<QoStringRef>(
      nullptr, [&] { return qo::object::CreateStringFromUTF8(found->data.ChosenLanguage()); });
}

QoTypeRef QoBundleCopyResourcePropertyList(QoBundleRef bundle, QoStringRef name, QoStringRef type) {
  const auto* found = AsBundle(bundle);
  if (found == nullptr || !QoIsString(name)) return nullptr;
  const bool remembered =
      qo::object::IsConstant(name) && (type == nullptr || qo::object::IsConstant(type));
  // A remembered list still current takes no call section: the look at the file reads only
  // the thread's own entry, and the list is immortal.
  if (remembered) {
    if (const auto* recent = qo::bundle::FindRecentResource(found->data, name, type)) {
      if (std::optional<QoTypeRef> plist = qo::bundle::RememberedPropertyList(*recent)) {
        return *plist;
      }
    }
  }
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    if (remembered) return qo::bundle::CopyAndRememberPropertyList(found->data, name, type);
    std::optional<std::string> path =
        qo::bundle::ResourcePath(found->data, qo::object::TextOf(name), qo::object::TextOf(type));
    if (!path) return nullptr;
    return qo::bundle::CopyResourcePropertyList(std::move(*path));
  });
}

QoURLRef QoBundleCopyResourceLocation(QoBundleRef bundle, QoStringRef name, QoStringRef type) {
  const auto* found = AsBundle(bundle);
  if (found == nullptr || !QoIsString(name)) return nullptr;
  return Guarded<QoURLRef>(nullptr, [&] {
    return qo::bundle::CopyResource(found->data, qo::object::TextOf(name),
                                    qo::object::TextOf(type));
  });
}
