// SPDX-License-Identifier: MIT
// The count of live objects behind QoLiveObjectCount, kept per thread (live_count.cc).
#ifndef QO_OBJECT_LIVE_COUNT_H
#define QO_OBJECT_LIVE_COUNT_H

#include <cstdint>

namespace qo::object::detail {

// Adds `change` to the calling thread's share of the count.
void CountLiveObjects(int64_t change);
// Every thread's share added up: exact when no other thread is making or freeing objects.
int64_t SumLiveObjects();

}  // namespace qo::object::detail

#endif
