// SPDX-License-Identifier: MIT
// A library call in progress on this thread. Every exported entry runs inside one (Guarded
// opens it); nested entries share the outermost. While a thread is inside, two things hold:
//  - no value it could have read from a publication is freed (a superseded value is freed
//    once every thread that was inside when it was replaced has left: epoch reclamation);
//  - a fork waits until every other thread has left, and keeps new calls out meanwhile, so
//    the child finds no lock held by a thread it does not have (ICU's included, as far as the
//    library's own calls hold them).
// Entering costs the outermost call one store to the thread's own slot and a fence; nested
// entries a thread-local counter.
//
// Header-only interface, implemented by the platform (object/call_section.cc).
#ifndef QO_CALL_SECTION_HPP
#define QO_CALL_SECTION_HPP

#include <cstdint>

namespace qo {

class CallSection {
 public:
  CallSection();
  ~CallSection();
  CallSection(const CallSection&) = delete;
  CallSection& operator=(const CallSection&) = delete;

  // Whether this thread is inside a call, and which outermost call that is (a number that
  // differs for each outermost call a thread makes): for values a call reads once and keeps.
  static bool Inside();
  static uint64_t CurrentCall();
};

// Frees `value` with `free_value` once no thread can still hold it: every thread inside a
// call now has left that call. Called by the writer right after `value` stopped being
// published. Also frees whatever earlier retired values have become free.
void RetireWhenUnread(void* value, void (*free_value)(void*));

}  // namespace qo

#endif
