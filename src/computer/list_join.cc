// SPDX-License-Identifier: MIT
#include "computer/list_join.h"

#include "computer/computer_entries.h"
#include "frame/text.h"

using namespace qvn::frame;

namespace qvn::computer {

// Builds a joined text from the left: the text so far fills the first place of a two-place pattern
// and the next item fills the second. A single item comes back as itself with a new reference.
// Both loops stop at the first expansion that fails, and the empty Ref goes back to the caller.
StringRef JoinAsList(const std::vector<StringRef>& items) {
  if (items.empty()) return nullptr;
  if (items.size() == 1) return Retain(items.front().get());
  if (items.size() == 2) {
    StringRef pair = CopyText(QVN_STR("ListPair"), QVN_STR("%1$@ and %2$@"));
    return CreateStringWithFormat(pair.get(), items[0], items[1]);
  }
  StringRef start = CopyText(QVN_STR("ListStart"), QVN_STR("%1$@, %2$@"));
  StringRef middle = CopyText(QVN_STR("ListMiddle"), QVN_STR("%1$@, %2$@"));
  StringRef end = CopyText(QVN_STR("ListEnd"), QVN_STR("%1$@, and %2$@"));
  StringRef joined = CreateStringWithFormat(start.get(), items[0], items[1]);
  for (size_t i = 2; joined && i < items.size(); ++i) {
    // With A, B and C, i = 2 is already the last, so `end` gives "A, B, and C"; `middle` is used
    // from four items on.
    QoStringRef pattern = i + 1 == items.size() ? end.get() : middle.get();
    joined = CreateStringWithFormat(pattern, joined, items[i]);
  }
  return joined;
}

StringRef JoinWith(const std::vector<StringRef>& items, QoStringRef pattern) {
  if (items.empty()) return nullptr;
  StringRef joined = Retain(items.front().get());
  for (size_t i = 1; joined && i < items.size(); ++i) {
    joined = CreateStringWithFormat(pattern, joined, items[i]);
  }
  return joined;
}

}  // namespace qvn::computer
