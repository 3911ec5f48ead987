// A process-wide table from text keys to values, published whole: readers take one acquire
// load and never lock; a writer copies the current table, changes the copy and swaps it in.
// Replaced tables stay alive (linked from their successor) until the process ends, so a
// value a reader found stays valid.
#ifndef QO_BUNDLE_PUBLISHED_TABLE_H
#define QO_BUNDLE_PUBLISHED_TABLE_H

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qo::bundle {

template <class Value>
class PublishedTable {
 public:
  constexpr PublishedTable() = default;
  PublishedTable(const PublishedTable&) = delete;
  PublishedTable& operator=(const PublishedTable&) = delete;

  // The value under `key` in the current table, or nullptr.
  const Value* Find(std::string_view key) const {
    const Table* table = current_.load(std::memory_order_acquire);
    if (table == nullptr) return nullptr;
    auto found = table->entries.find(key);
    return found == table->entries.end() ? nullptr : &found->second;
  }

  // Sets (a value) or removes (nullopt) the entry under `key`.
  void Update(std::string_view key, const std::optional<Value>& value) {
    const Table* seen = current_.load(std::memory_order_acquire);
    for (;;) {
      auto* next = new Table;
      if (seen != nullptr) next->entries = seen->entries;
      next->previous = seen;
      if (value) {
        next->entries.insert_or_assign(std::string(key), *value);
      } else {
        auto found = next->entries.find(key);
        if (found != next->entries.end()) next->entries.erase(found);
      }
      if (current_.compare_exchange_weak(seen, next, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
        return;
      }
      delete next;  // never published; retry on the table that won
    }
  }

 private:
  struct Table {
    std::map<std::string, Value, std::less<>> entries;
    const Table* previous = nullptr;  // kept reachable: readers may still hold it
  };
  std::atomic<const Table*> current_{nullptr};
};

}  // namespace qo::bundle

#endif
