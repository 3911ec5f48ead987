// SPDX-License-Identifier: MIT
// The table is published whole (qo::Published), newest entry first: a hit is one acquire load
// and a short scan inside a call section; a replaced table is freed once unread. The property
// lists are immortal, so handing one out writes nothing; one the table no longer holds stays
// allocated, which is cheap because resource files change rarely while a process runs.
#include "bundle/plist_cache.h"

#include <memory>
#include <utility>
#include <vector>

#include "object/object.h"
#include "qo/published.hpp"

namespace qo::bundle {
namespace {

constexpr size_t kKeptPropertyLists = 64;

struct Kept {
  FileIdentity identity;
  QoTypeRef plist;
};
using KeptTable = std::vector<Kept>;

// Trivially destructible, so it stays usable while other statics are torn down at exit.
Published<KeptTable> gKept;

QoTypeRef FindIn(const KeptTable* table, const FileIdentity& identity) {
  if (table == nullptr) return nullptr;
  for (const Kept& kept : *table) {
    if (kept.identity == identity) return kept.plist;
  }
  return nullptr;
}

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                      static_cast<int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                      Nanoseconds(info.st_ctim)};
}

}  // namespace

std::optional<FileIdentity> IdentityOfOpenFile(int fd) {
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return IdentityOf(info);
}

QoTypeRef FindParsedPropertyList(const FileIdentity& identity) {
  CallSection section;  // the table stays while it is read
  return FindIn(gKept.Get(), identity);
}

// The check for a version kept meanwhile and the publication are one step: a writer that
// another got in before looks again (no lock, so a fork cannot leave one held). The list is
// made immortal before anyone can see it; when another thread kept the same file first (both
// parsed it at once), this copy is freed unseen.
QoTypeRef KeepParsedPropertyList(const FileIdentity& identity, QoTypeRef plist) {
  CallSection section;  // the table seen stays while it is copied
  QoTypeRef kept_before = nullptr;
  std::vector<QoTypeRef> made;
  object::MakeTreeImmortal(plist, &made);
  gKept.Update([&](const KeptTable* seen) -> std::unique_ptr<const KeptTable> {
    kept_before = FindIn(seen, identity);
    if (kept_before != nullptr) return nullptr;  // leave the table as it is
    auto next = std::make_unique<KeptTable>();
    next->reserve(kKeptPropertyLists);
    next->push_back({identity, plist});
    if (seen != nullptr) {
      for (const Kept& older : *seen) {
        if (next->size() == kKeptPropertyLists) break;
        next->push_back(older);
      }
    }
    return next;
  });
  if (kept_before == nullptr) return plist;
  object::FreeMadeImmortal(made);  // this copy was never published: nobody saw it
  return kept_before;
}

}  // namespace qo::bundle
