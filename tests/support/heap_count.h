// SPDX-License-Identifier: MIT
// The bytes the process holds on its heap, for the tests that bound what set-up calls and
// loads keep. The sanitizers' allocators keep no such count, so those tests skip there.
#ifndef QVN_TESTS_SUPPORT_HEAP_COUNT_H
#define QVN_TESTS_SUPPORT_HEAP_COUNT_H

#include <malloc.h>

#include <cstddef>

namespace qvn_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kHeapCounted = false;  // the sanitizers' allocators keep mallinfo at zero
#else
inline constexpr bool kHeapCounted = true;
#endif

inline size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace qvn_test

#endif
