// SPDX-License-Identifier: MIT
// What the host's files read as during a qo::ReadsOnce on this thread: each read's answer,
// keyed by the file tree it was read from, what was asked and the path.
#ifndef QO_MACHINE_HOST_LINUX_SOURCES_READ_MEMO_H
#define QO_MACHINE_HOST_LINUX_SOURCES_READ_MEMO_H

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qo::machine {

// One answer: a file's text (or its error), whether a name exists, a link's text, a listing.
struct RememberedRead {
  std::optional<std::string> text;
  int error = 0;
  bool exists = false;
  std::vector<std::string> names;
};

class ReadMemo {
 public:
  // The memo of this thread's ReadsOnce; nullptr outside one.
  static ReadMemo* Current();

  // The answer remembered for `key`, else `read()`'s, remembered while the memo has room.
  template <class Read>
  const RememberedRead& Remembered(const std::string& key, Read read) {
    auto found = answers_.find(key);
    if (found != answers_.end()) return found->second;
    RememberedRead answer = read();
    if (answers_.size() >= kMostAnswers || bytes_ + Size(answer) > kMostBytes) {
      last_ = std::move(answer);
      return last_;
    }
    bytes_ += Size(answer);
    return answers_.emplace(key, std::move(answer)).first->second;
  }

  // The key of a question: the root of the tree asked, what was asked, the path.
  static std::string Key(std::string_view root, char question, int kind, std::string_view path);

 private:
  // Enough for every file a summary reads, with room to spare; a walk over thousands of disks
  // reads the rest afresh.
  static constexpr size_t kMostAnswers = 4096;
  static constexpr size_t kMostBytes = size_t{16} << 20;

  static size_t Size(const RememberedRead& answer);

  std::map<std::string, RememberedRead, std::less<>> answers_;
  size_t bytes_ = 0;
  RememberedRead last_;  // an answer past the bound, valid until the next question
};

}  // namespace qo::machine

#endif
