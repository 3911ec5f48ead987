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
#include "common/published_table.h"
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

// Lookups by a constant key are remembered per thread: a constant is immortal, so its address
// names its text for good, and tables are never freed; a hit reads only the thread's memory.
struct RecentText {
  const StringTable* table = nullptr;
  QoStringRef key = nullptr;
  QoStringRef text = nullptr;  // nullptr: the table has no text for the key
};
constexpr size_t kRecentTexts = 16;
thread_local std::array<RecentText, kRecentTexts> recent_texts;
thread_local size_t next_recent_text = 0;

QoStringRef FindText(const StringTable& strings, QoStringRef key) {
  const bool constant = qo::object::IsConstant(key);
  if (constant) {
    for (const RecentText& recent : recent_texts) {
      if (recent.key == key && recent.table == &strings) return recent.text;
    }
  }
  auto found = strings.texts.find(TextOf(key));
  QoStringRef text = found != strings.texts.end() ? found->second : nullptr;
  if (constant) {
    recent_texts[next_recent_text] = RecentText{&strings, key, text};
    next_recent_text = (next_recent_text + 1) % kRecentTexts;
  }
  return text;
}

QoStringRef CopyLocalized(const BundleData& data, QoStringRef key, QoStringRef defaultValue,
                          QoStringRef table) {
  if (!QoIsString(key)) return CopyFallback(key, defaultValue);
  std::string_view table_name = QoIsString(table) ? TextOf(table) : kDefaultTableName;
  const StringTable& strings = data.Table(data.ChosenLanguage(), table_name);
  QoStringRef text = FindText(strings, key);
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
// one the stream is on.
QoTypeRef CopyResourcePropertyList(const BundleData& data, std::string_view name,
                                   std::string_view type) {
  std::optional<std::string> path = ResourcePath(data, name, type);
  if (!path) return nullptr;
  std::optional<FileIdentity> seen = IdentityOfPath(*path);
  if (!seen) return nullptr;  // no regular file: no resource
  auto* stream = object::Make<ReadStream>(std::move(*path));
  const Ref<QoTypeRef> held = Adopt<QoTypeRef>(stream);
  if (!stream->Open(seen)) return nullptr;
  QoTypeRef plist = QoPropertyListCreateWithStream(stream, nullptr);
  stream->Close();
  return plist;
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

QoStringRef QoBundleCopyLocalizedString(QoBundleRef bundle, QoStringRef key,
                                        QoStringRef defaultValue, QoStringRef table) {
  return Guarded<QoStringRef>(nullptr, [&] {
    const auto* found = AsBundle(bundle);
    if (found == nullptr) return qo::bundle::CopyFallback(key, defaultValue);
    return qo::bundle::CopyLocalized(found->data, key, defaultValue, table);
  });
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
  return Guarded<QoTypeRef>(nullptr, [&] {
    return qo::bundle::CopyResourcePropertyList(found->data, qo::object::TextOf(name),
                                                qo::object::TextOf(type));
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
