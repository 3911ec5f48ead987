// SPDX-License-Identifier: MIT
// The live-object count, kept per thread so that making and freeing objects writes no memory
// another thread uses. Each thread adds to a counter block of its own; QoLiveObjectCount sums
// the blocks. A thread that ends gives its block back for a later thread to continue (the count
// in it stays part of the sum); what a thread frees after that, while it is being torn down,
// goes to one shared counter.
#include "object/live_count.h"

#include <atomic>
#include <cstdint>

namespace qo::object::detail {
namespace {

struct alignas(64) CounterBlock {
  std::atomic<int64_t> count{0};  // written by its owning thread only
  std::atomic<bool> in_use{true};
  CounterBlock* next = nullptr;
};

// Every block ever made, newest first; blocks are never freed. Trivially destructible, like
// the count below, so both stay usable while other statics are torn down at exit.
std::atomic<CounterBlock*> all_blocks{nullptr};
std::atomic<int64_t> late_count{0};

// Read on every object made and freed. They keep the library's default TLS model: a library
// that asks for initial-exec anywhere must have all its thread-local data in the static TLS
// reserve, which is too small for it, so dlopen() refuses to load it.
thread_local CounterBlock* thread_block = nullptr;
thread_local bool thread_ended = false;

// Gives the thread's block back when the thread ends.
struct BlockReturn {
  BlockReturn() = default;
  BlockReturn(const BlockReturn&) = delete;
  BlockReturn& operator=(const BlockReturn&) = delete;
  ~BlockReturn() {
    if (thread_block != nullptr) thread_block->in_use.store(false, std::memory_order_release);
    thread_block = nullptr;
    thread_ended = true;
  }
};
thread_local BlockReturn block_return;

CounterBlock* TakeBlock() {
  for (CounterBlock* block = all_blocks.load(std::memory_order_acquire); block != nullptr;
       block = block->next) {
    bool free = false;
    if (!block->in_use.load(std::memory_order_relaxed)) {
      if (block->in_use.compare_exchange_strong(free, true, std::memory_order_acquire)) {
        return block;
      }
    }
  }
  auto* block = new CounterBlock;
  CounterBlock* head = all_blocks.load(std::memory_order_relaxed);
  do {
    block->next = head;
  } while (!all_blocks.compare_exchange_weak(head, block, std::memory_order_release,
                                             std::memory_order_relaxed));
  return block;
}

CounterBlock* ThreadBlock() {
  if (thread_block != nullptr || thread_ended) return thread_block;
  static_cast<void>(&block_return);  // registers the give-back for this thread
  thread_block = TakeBlock();
  return thread_block;
}

}  // namespace

void CountLiveObjects(int64_t change) {
  if (CounterBlock* block = ThreadBlock()) {
    // Only this thread writes the block: a plain load and store, no locked instruction.
    block->count.store(block->count.load(std::memory_order_relaxed) + change,
                       std::memory_order_relaxed);
  } else {
    late_count.fetch_add(change, std::memory_order_relaxed);
  }
}

int64_t SumLiveObjects() {
  int64_t sum = late_count.load(std::memory_order_relaxed);
  for (CounterBlock* block = all_blocks.load(std::memory_order_acquire); block != nullptr;
       block = block->next) {
    sum += block->count.load(std::memory_order_acquire);
  }
  return sum;
}

}  // namespace qo::object::detail
