// SPDX-License-Identifier: MIT
// Calls in progress, one slot a thread: the slot holds the reclamation epoch the thread's
// outermost call entered at (0 outside calls). Slots are never freed; a thread that ends gives
// its slot back for the next thread, so there are never more slots than threads at once.
#include "qo/call_section.hpp"

// ThreadSanitizer does not model fences (GCC warns of each under it). The fences here order a
// thread's slot store before its reads of published values; the happens-before edges a free
// depends on come from the slots' release stores and the reclaimer's acquire loads, which it
// does see.
#if defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif

#include <linux/membarrier.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <new>

namespace qo {
namespace call_section_detail {

constinit thread_local ThreadCalls tCalls{nullptr, 0, false, nullptr};
std::atomic<uint64_t> gEpoch{1};
std::atomic<uint32_t> gForkPending{0};

}  // namespace call_section_detail

namespace {

using call_section_detail::Slot;
using call_section_detail::tCalls;
using call_section_detail::ThreadCalls;

using call_section_detail::gAsymmetric;
using call_section_detail::gEpoch;
using call_section_detail::gForkPending;

std::atomic<Slot*> gSlots{nullptr};

struct Retired {
  void* value;
  void (*free_value)(void*);
  uint64_t epoch;
  Retired* next;
};
std::atomic<Retired*> gRetired{nullptr};

Slot* TakeSlot() {
  for (Slot* slot = gSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
    bool taken = false;
    if (slot->taken.compare_exchange_strong(taken, true, std::memory_order_acq_rel)) return slot;
  }
  auto* slot = new Slot;
  slot->taken.store(true, std::memory_order_relaxed);
  Slot* head = gSlots.load(std::memory_order_relaxed);
  do {
    slot->next = head;
  } while (!gSlots.compare_exchange_weak(head, slot, std::memory_order_release,
                                         std::memory_order_relaxed));
  return slot;
}

void GiveBack(Slot* slot) {
  slot->epoch.store(0, std::memory_order_release);
  slot->taken.store(false, std::memory_order_release);
}

void OnThreadEnd(void*) {
  ThreadCalls& calls = tCalls;
  calls.ended = true;
  if (calls.slot != nullptr && calls.depth == 0) {
    GiveBack(calls.slot);
    calls.slot = nullptr;
  }
}

// Made on the first slot taken, not by a static initializer: a call made while the library's
// statics are still being initialized (a constant of another file) takes a slot too, and must
// not set a key that does not exist yet (key 0 belongs to someone else, Python's thread state
// for one).
pthread_once_t gThreadEndOnce = PTHREAD_ONCE_INIT;
pthread_key_t gThreadEnd;
bool gThreadEndMade = false;

void MakeThreadEndKey() { gThreadEndMade = ::pthread_key_create(&gThreadEnd, &OnThreadEnd) == 0; }

void WatchThreadEnd(Slot* slot) {
  ::pthread_once(&gThreadEndOnce, &MakeThreadEndKey);
  if (gThreadEndMade) ::pthread_setspecific(gThreadEnd, slot);
}

// With the kernel's process-wide barrier (membarrier), a thread entering a call orders its
// slot store before its reads with a compiler barrier only (ReaderFence), and the rare writer
// (a set-up call, a fork) pays for both sides by making every running thread pass a full
// barrier. Without it, each entering thread fences.
bool RegisterAsymmetricFence() {
  return ::syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

}  // namespace

namespace call_section_detail {
const bool gAsymmetric = RegisterAsymmetricFence();
}  // namespace call_section_detail

namespace {

using call_section_detail::ReaderFence;

void WriterFence() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (gAsymmetric) ::syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

void Push(Retired* retired) {
  Retired* head = gRetired.load(std::memory_order_relaxed);
  do {
    retired->next = head;
  } while (!gRetired.compare_exchange_weak(head, retired, std::memory_order_release,
                                           std::memory_order_relaxed));
}

// Frees every retired value no thread inside a call can hold; keeps the others for later.
void Reclaim() {
  Retired* list = gRetired.exchange(nullptr, std::memory_order_acq_rel);
  if (list == nullptr) return;
  WriterFence();
  uint64_t oldest = std::numeric_limits<uint64_t>::max();
  for (Slot* slot = gSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
    uint64_t epoch = slot->epoch.load(std::memory_order_acquire);
    if (epoch != 0 && epoch < oldest) oldest = epoch;
  }
  while (list != nullptr) {
    Retired* next = list->next;
    if (list->epoch < oldest) {
      list->free_value(list->value);
      delete list;
    } else {
      Push(list);
    }
    list = next;
  }
}

// Fork: wait until no other thread is inside a call, keeping new calls out, so the child
// starts with no call half done; both sides then open the door again.
void PrepareFork() {
  gForkPending.store(1, std::memory_order_seq_cst);
  WriterFence();
  const Slot* own = tCalls.slot;
  for (Slot* slot = gSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
    if (slot == own) continue;  // a fork made from inside a call (a writer hook)
    while (slot->epoch.load(std::memory_order_acquire) != 0) ::sched_yield();
  }
}

void OpenAfterFork() {
  gForkPending.store(0, std::memory_order_release);
  gForkPending.notify_all();
}

void OpenInChild() {
  // The other threads do not exist here: their slots are free.
  for (Slot* slot = gSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
    if (slot != tCalls.slot) GiveBack(slot);
  }
  OpenAfterFork();
}

[[maybe_unused]] const int kForkHandlers =
    ::pthread_atfork(&PrepareFork, &OpenAfterFork, &OpenInChild);

}  // namespace

namespace call_section_detail {

// The thread's first call: a slot of its own, given back when the thread ends.
[[gnu::cold]] void TakeOwnSlot(ThreadCalls& calls) {
  calls.slot = TakeSlot();
  WatchThreadEnd(calls.slot);
}

// A fork is being prepared: leave, wait until it is done, and enter again.
[[gnu::cold]] void WaitOutFork(ThreadCalls& calls) {
  do {
    calls.slot->epoch.store(0, std::memory_order_release);
    gForkPending.wait(1, std::memory_order_acquire);
    calls.slot->epoch.store(gEpoch.load(std::memory_order_relaxed), std::memory_order_relaxed);
    ReaderFence();
  } while (gForkPending.load(std::memory_order_relaxed) != 0);
}

void FullFence() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// The thread is ending and its last call has left: the slot goes back.
[[gnu::cold]] void GiveBackOnEnd(ThreadCalls& calls) {
  GiveBack(calls.slot);
  calls.slot = nullptr;
}

}  // namespace call_section_detail

void RetireWhenUnread(void* value, void (*free_value)(void*)) {
  if (value == nullptr) return;
  auto* retired = new (std::nothrow) Retired{value, free_value, 0, nullptr};
  if (retired == nullptr) return;  // out of memory: the value stays, unfreed but safe
  WriterFence();
  // Any thread that can hold `value` entered its call at this epoch or before.
  retired->epoch = gEpoch.fetch_add(1, std::memory_order_seq_cst);
  Push(retired);
  Reclaim();
}

}  // namespace qo
