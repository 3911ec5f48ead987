// SPDX-License-Identifier: MIT
#include "bundle/bundle_data.h"

#include <strings.h>

#include <array>
#include <memory>

#include "bundle/file_system.h"
#include "bundle/plist_reader.h"
#include "bundle/preferred_languages.h"
#include "common/file.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/string.h"

namespace qo::bundle {
namespace {

// Loads and caches what a bundle directory holds. A localized lookup gets the shared data for a
// path, asks it for the chosen language, then asks for that language's table. Choosing matches the
// preferred-language candidates against the directories under strings/. Results are published and
// kept, so the references handed out stay valid, and later changes on disk to a listing or table
// already read are not picked up.
constexpr const char* kDevelopmentLanguage = "en";

// Every bundle directory seen so far, by path; entries are only ever added.
common::PublishedTable<std::shared_ptr<const BundleData>> gBundles;

std::shared_ptr<const StringTable> LoadTable(const std::string& bundle_path,
                                             std::string_view language, std::string_view name) {
  auto table = std::make_shared<StringTable>();
  // Both names become path components, so one that could leave strings/ gives an empty table
  // before any file is touched.
  if (!IsPlainComponent(language) || !IsPlainComponent(name)) return table;
  std::string file =
      bundle_path + "/strings/" + std::string(language) + "/" + std::string(name) + ".plist";
  std::optional<std::string> bytes = common::ReadFile(file, kQoFileStringTable);
  if (!bytes) return table;
  for (auto& [key, text] : ReadStringEntries(*bytes, nullptr)) {
    object::MakeTreeImmortal(text.get());  // the table frees it
    table->texts.emplace(key, static_cast<QoStringRef>(text.release()));
  }
  return table;
}

}  // namespace

StringTable::~StringTable() {
  // Releasing an immortal text does nothing, so the destructor has to delete each one directly.
  for (auto& [key, text] : texts) delete const_cast<QoObject*>(static_cast<QoTypeRef>(text));
}

const std::vector<std::string>& BundleData::Languages() const {
  return *languages_.GetOrPublish([&] {
    return std::make_unique<const std::vector<std::string>>(ListSubdirectories(path + "/strings"));
  });
}

// The tables a thread looked up last. Found tables are never freed, so remembering them is
// safe; and the thread's own copies of the names are read, not the shared index, whose nodes
// may share cache lines with memory other threads keep writing.
struct RecentTable {
  const BundleData* bundle = nullptr;
  std::string language;
  std::string name;
  const StringTable* table = nullptr;
};
constexpr size_t kRecentTables = 4;
thread_local std::array<RecentTable, kRecentTables> recent_tables;
thread_local size_t next_recent_table = 0;

const StringTable& BundleData::Table(std::string_view language, std::string_view name) const {
  for (const RecentTable& recent : recent_tables) {
    if (recent.bundle == this && recent.language == language && recent.name == name) {
      return *recent.table;
    }
  }
  // The NUL keeps the two names apart: without it, "en" with "Main" and "enM" with "ain" would
  // share the key "enMain".
  std::string key = std::string(language) + '\0' + std::string(name);
  const StringTable& table =
      *tables_.FindOrAdd(key, [&] { return LoadTable(path, language, name); });
  // Slots are overwritten in turn, so a fifth different table replaces the first.
  RecentTable& slot = recent_tables[next_recent_table];
  next_recent_table = (next_recent_table + 1) % kRecentTables;
  slot = RecentTable{this, std::string(language), std::string(name), &table};
  return table;
}

const std::string& BundleData::ChosenLanguage() const {
  const std::vector<std::string>& candidates = PreferredLanguageCandidates();
  const Choice* const* chosen = choice_.Get();
  if (chosen != nullptr && (*chosen)->candidates == &candidates) return (*chosen)->language;
  const void* address = &candidates;
  // The key is the raw bytes of the list's address, which may contain NULs, hence the explicit
  // length.
  const Choice& choice = choices_.FindOrAdd(
      std::string_view(reinterpret_cast<const char*>(&address), sizeof address), [&] {
        return Choice{&candidates, Choose(candidates)};
      });
  // Threads may publish choices for different lists; a reader that meets another list's choice
  // fails the address test above and searches choices_ instead.
  choice_.Publish(std::make_unique<const Choice* const>(&choice));
  return choice.language;
}

std::string BundleData::Choose(const std::vector<std::string>& candidates) const {
  const std::vector<std::string>& available = Languages();
  // Candidates form the outer loop so that preference order beats directory order: "nn", "nb"
  // against directories "en", "nb" gives "nb".
  for (const std::string& wanted : candidates) {
    for (const std::string& language : available) {
      // Returns the directory's own spelling, since it becomes part of a file path: "pt-br" finds
      // "pt-BR".
      if (strcasecmp(language.c_str(), wanted.c_str()) == 0) return language;
    }
  }
  return kDevelopmentLanguage;
}

const BundleData& BundleDataForPath(const std::string& path) {
  return *gBundles.FindOrAdd(path, [&] { return std::make_shared<const BundleData>(path); });
}

}  // namespace qo::bundle
