// SPDX-License-Identifier: MIT
// Joining texts as the language joins a list ("A and B", "A, B, and C").
#ifndef QVN_COMPUTER_LIST_JOIN_H
#define QVN_COMPUTER_LIST_JOIN_H

#include <vector>

#include "frame/ref.h"

namespace qvn::computer {

// The items joined by the list patterns of the chosen language: two by "ListPair", more by
// "ListStart" (first two), "ListMiddle" (each further one) and "ListEnd" (the last). One item is
// itself; none, or a pattern that cannot be expanded, gives an empty Ref.
frame::StringRef JoinAsList(const std::vector<frame::StringRef>& items);

// The items joined by `pattern` ("%1$@ + %2$@"), one pair at a time.
frame::StringRef JoinWith(const std::vector<frame::StringRef>& items, QoStringRef pattern);

}  // namespace qvn::computer

#endif
