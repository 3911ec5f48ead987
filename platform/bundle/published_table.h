// SPDX-License-Identifier: MIT
// A process-wide table from text keys to values, published whole (qo::Published): readers
// take one acquire load and never lock; a writer copies the current table, changes the copy
// and swaps it in. Replaced tables stay alive, so a value a reader found stays valid.
#ifndef QO_BUNDLE_PUBLISHED_TABLE_H
#define QO_BUNDLE_PUBLISHED_TABLE_H

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qo/published.hpp"

namespace qo::bundle {

template <class Value>
class PublishedTable {
 public:
  constexpr PublishedTable() = default;
  PublishedTable(const PublishedTable&) = delete;
  PublishedTable& operator=(const PublishedTable&) = delete;

  // The value under `key` in the current table, or nullptr.
  const Value* Find(std::string_view key) const { return FindIn(table_.Get(), key); }

  // Sets (a value) or removes (nullopt) the entry under `key`.
  void Update(std::string_view key, const std::optional<Value>& value) {
    table_.Update([&](const Entries* seen) {
      auto next = seen != nullptr ? std::make_unique<Entries>(*seen) : std::make_unique<Entries>();
      if (value) {
        next->insert_or_assign(std::string(key), *value);
      } else if (auto found = next->find(key); found != next->end()) {
        next->erase(found);
      }
      return std::unique_ptr<const Entries>(std::move(next));
    });
  }

  // The value under `key`; when there is none, `make()` is added under it first, unless
  // another thread added one meanwhile (then that one is kept).
  template <class Make>
  const Value& FindOrAdd(std::string_view key, Make make) {
    if (const Value* found = Find(key)) return *found;
    Value made = make();
    table_.Update([&](const Entries* seen) -> std::unique_ptr<const Entries> {
      auto next = seen != nullptr ? std::make_unique<Entries>(*seen) : std::make_unique<Entries>();
      next->try_emplace(std::string(key), made);
      return next;
    });
    return *Find(key);
  }

 private:
  using Entries = std::map<std::string, Value, std::less<>>;

  static const Value* FindIn(const Entries* entries, std::string_view key) {
    if (entries == nullptr) return nullptr;
    auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
  }

  Published<Entries> table_;
};

}  // namespace qo::bundle

#endif
