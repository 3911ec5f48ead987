// SPDX-License-Identifier: MIT
// What a bundle directory holds, shared by every bundle object made for the same path and
// kept until the process ends: its languages and its string tables, each read on first use.
#ifndef QO_BUNDLE_BUNDLE_DATA_H
#define QO_BUNDLE_BUNDLE_DATA_H

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/published_table.h"
#include "object/object.h"
#include "qo/published.hpp"

namespace qo::bundle {

// One string table in one language: key to text. The texts are immortal strings, shared by
// every lookup: a published table is kept until the process ends. The only table ever freed
// is one that lost the race to be published, whose texts nobody was handed; it frees them.
struct StringTable {
  StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;
  ~StringTable();
  std::map<std::string, QoStringRef, std::less<>> texts;
};

class BundleData {
 public:
  explicit BundleData(std::string directory) : path(std::move(directory)) {}
  BundleData(const BundleData&) = delete;
  BundleData& operator=(const BundleData&) = delete;

  // The language directories under strings/, read once.
  const std::vector<std::string>& Languages() const;
  // strings/<language>/<name>.plist, read once; a missing or unreadable table has no keys.
  const StringTable& Table(std::string_view language, std::string_view name) const;
  // The language whose tables the bundle uses for the current preferred languages: chosen
  // once per setting of them, then found with one load.
  const std::string& ChosenLanguage() const;

  const std::string path;

 private:
  // The language chosen for one list of preferred-language candidates (identified by its
  // address: published lists are never freed).
  struct Choice {
    const std::vector<std::string>* candidates;
    std::string language;
  };
  std::string Choose(const std::vector<std::string>& candidates) const;

  mutable Published<std::vector<std::string>> languages_;
  // One choice a list, never freed, so the language returned stays valid; the last one made
  // or used is published for the fast path (its box is freed once unread).
  mutable common::PublishedTable<Choice> choices_;
  mutable Published<const Choice*> choice_;
  // Keyed by language, a NUL and the table name.
  mutable common::PublishedTable<std::shared_ptr<const StringTable>> tables_;
};

// The shared data for the bundle directory `path` (made on first request).
const BundleData& BundleDataForPath(const std::string& path);

// Bundle objects (kQoTypeBundle): a reference to shared data.
struct Bundle final : QoObject {
  explicit Bundle(const BundleData& bundle_data) : QoObject(kQoTypeBundle), data(bundle_data) {}
  std::string Describe() const override { return "<QoBundle " + data.path + ">"; }
  const BundleData& data;
};

inline const Bundle* AsBundle(QoTypeRef ref) { return object::As<Bundle>(ref, kQoTypeBundle); }

}  // namespace qo::bundle

#endif
