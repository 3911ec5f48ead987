// SPDX-License-Identifier: MIT
// The live-object count, kept in each thread's call slot (qo/call_section.hpp) so that making
// and freeing objects writes no memory another thread uses; QoLiveObjectCount sums the slots. A
// thread that ends gives its slot back for a later thread to continue (the count in it stays
// part of the sum); what a thread frees after that, while it is being torn down, goes to one
// shared counter.
#include "object/live_count.h"

#include <atomic>
#include <cstdint>

#include "qo/call_section.hpp"

namespace qo::object::detail {
namespace {

using call_section_detail::Slot;
using call_section_detail::ThreadCalls;

// Trivially destructible, so it stays usable while other statics are torn down at exit.
std::atomic<int64_t> late_count{0};

}  // namespace

void CountLiveObjects(int64_t change) {
  ThreadCalls& calls = call_section_detail::tCalls;
  if (calls.slot == nullptr) [[unlikely]] {
    if (calls.ended) {
      late_count.fetch_add(change, std::memory_order_relaxed);
      return;
    }
    call_section_detail::TakeOwnSlot(calls);
  }
  // Only this thread writes its slot: a plain load and store, no locked instruction.
  std::atomic<int64_t>& count = calls.slot->live_objects;
  count.store(count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

int64_t SumLiveObjects() {
  int64_t sum = late_count.load(std::memory_order_relaxed);
  for (const Slot* slot = call_section_detail::SlotsEverMade(); slot != nullptr;
       slot = slot->next_made) {
    sum += slot->live_objects.load(std::memory_order_acquire);
  }
  return sum;
}

}  // namespace qo::object::detail
