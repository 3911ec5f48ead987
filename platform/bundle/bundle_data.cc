#include "bundle/bundle_data.h"

#include <strings.h>

#include <memory>

#include "bundle/file_system.h"
#include "common/file.h"
#include "bundle/plist_reader.h"
#include "bundle/preferred_languages.h"
#include "qo/collections.h"
#include "qo/string.h"

namespace qo::bundle {
namespace {

constexpr const char* kDevelopmentLanguage = "en";

// Every bundle directory seen so far; entries are only ever added.
std::atomic<const BundleData*> gBundles{nullptr};

const BundleData* FindData(const BundleData* from, const BundleData* until,
                           const std::string& path) {
  for (const BundleData* data = from; data != until; data = data->next) {
    if (data->path == path) return data;
  }
  return nullptr;
}

void CopyStringEntry(QoTypeRef key, QoTypeRef value, void* context) {
  if (!QoIsString(key) || !QoIsString(value)) return;  // not a text: skipped
  auto* texts = static_cast<std::map<std::string, std::string, std::less<>>*>(context);
  texts->emplace(std::string(QoStringGetUTF8(key), QoStringGetUTF8Length(key)),
                 std::string(QoStringGetUTF8(value), QoStringGetUTF8Length(value)));
}

std::unique_ptr<StringTable> LoadTable(const std::string& bundle_path, std::string_view language,
                                       std::string_view name) {
  auto table = std::make_unique<StringTable>();
  table->language = language;
  table->name = name;
  if (!IsPlainComponent(language) || !IsPlainComponent(name)) return table;
  std::string file = bundle_path + "/strings/" + table->language + "/" + table->name + ".plist";
  std::optional<std::string> bytes = common::ReadFile(file, kQoFileStringTable);
  if (!bytes) return table;
  QoTypeRef plist = ReadPropertyList(*bytes, nullptr);
  if (plist != nullptr && QoIsDictionary(plist)) {
    QoDictionaryApplyFunction(plist, CopyStringEntry, &table->texts);
  }
  QoRelease(plist);
  return table;
}

}  // namespace

const std::vector<std::string>& BundleData::Languages() const {
  const std::vector<std::string>* known = languages_.load(std::memory_order_acquire);
  if (known != nullptr) return *known;
  auto scanned = std::make_unique<std::vector<std::string>>(ListSubdirectories(path + "/strings"));
  if (languages_.compare_exchange_strong(known, scanned.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
    return *scanned.release();
  }
  return *known;  // another thread published first; ours is freed
}

const StringTable* BundleData::FindTable(const StringTable* from, const StringTable* until,
                                         std::string_view language,
                                         std::string_view name) const {
  for (const StringTable* table = from; table != until; table = table->next) {
    if (table->language == language && table->name == name) return table;
  }
  return nullptr;
}

const StringTable& BundleData::Table(std::string_view language, std::string_view name) const {
  const StringTable* head = tables_.load(std::memory_order_acquire);
  if (const StringTable* found = FindTable(head, nullptr, language, name)) return *found;
  std::unique_ptr<StringTable> loaded = LoadTable(path, language, name);
  for (;;) {
    loaded->next = head;
    const StringTable* seen = head;
    if (tables_.compare_exchange_weak(head, loaded.get(), std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
      return *loaded.release();
    }
    // Tables published meanwhile may include this one: then ours is freed.
    if (const StringTable* found = FindTable(head, seen, language, name)) return *found;
  }
}

std::string BundleData::ChosenLanguage() const {
  const std::vector<std::string>& available = Languages();
  for (const std::string& wanted : PreferredLanguageCandidates()) {
    for (const std::string& language : available) {
      if (strcasecmp(language.c_str(), wanted.c_str()) == 0) return language;
    }
  }
  return kDevelopmentLanguage;
}

const BundleData& BundleDataForPath(const std::string& path) {
  const BundleData* head = gBundles.load(std::memory_order_acquire);
  if (const BundleData* found = FindData(head, nullptr, path)) return *found;
  auto made = std::make_unique<BundleData>(path);
  for (;;) {
    made->next = head;
    const BundleData* seen = head;
    if (gBundles.compare_exchange_weak(head, made.get(), std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
      return *made.release();
    }
    if (const BundleData* found = FindData(head, seen, path)) return *found;
  }
}

}  // namespace qo::bundle
