// SPDX-License-Identifier: MIT
// Calls in progress, one slot a thread: the slot holds the reclamation epoch the thread's
// outermost call entered at (0 outside calls), whether the thread is inside a stretch that may
// hold another library's lock, and the thread's share of the live-object count. Slots are never
// freed; a thread that ends gives its slot back for the next thread. The slots in use are linked on
// their own, so that a set-up call's scan costs the threads alive, not every thread that ever
// called.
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

constinit thread_local ThreadCalls tCalls{nullptr, 0, 0, false, nullptr};
std::atomic<uint64_t> gEpoch{1};

}  // namespace call_section_detail

namespace {

using call_section_detail::Slot;
using call_section_detail::tCalls;
using call_section_detail::ThreadCalls;

using call_section_detail::gAsymmetric;
using call_section_detail::gEpoch;

// The lists of slots, changed only while holding gSlotsBusy: a thread's first call and its
// end, a reclamation's scan, a fork's look at the threads inside foreign locks. None of them
// waits on anything else while holding it, so it is held for a handful of stores or one scan of
// the slots in use; a child whose fork cut a change short rebuilds the lists (OpenInChild).
std::atomic<bool> gSlotsBusy{false};
Slot* gInUse = nullptr;
Slot* gFree = nullptr;
std::atomic<Slot*> gMade{nullptr};  // every slot ever made, for the child's rebuild

class SlotsHeld {
 public:
  SlotsHeld() {
    while (gSlotsBusy.exchange(true, std::memory_order_acquire)) ::sched_yield();
  }
  ~SlotsHeld() { gSlotsBusy.store(false, std::memory_order_release); }
  SlotsHeld(const SlotsHeld&) = delete;
  SlotsHeld& operator=(const SlotsHeld&) = delete;
};

void LinkInUse(Slot* slot) {
  slot->previous = nullptr;
  slot->next = gInUse;
  if (gInUse != nullptr) gInUse->previous = slot;
  gInUse = slot;
}

Slot* TakeSlot() {
  SlotsHeld held;
  Slot* slot = gFree;
  if (slot != nullptr) {
    gFree = slot->next;
  } else {
    slot = new Slot;
    slot->next_made = gMade.load(std::memory_order_relaxed);
    gMade.store(slot, std::memory_order_release);
  }
  LinkInUse(slot);
  return slot;
}

void GiveBack(Slot* slot) {
  slot->epoch.store(0, std::memory_order_release);
  slot->foreign_locks.store(0, std::memory_order_release);
  SlotsHeld held;
  if (slot->previous != nullptr) {
    slot->previous->next = slot->next;
  } else {
    gInUse = slot->next;
  }
  if (slot->next != nullptr) slot->next->previous = slot->previous;
  slot->previous = nullptr;
  slot->next = gFree;
  gFree = slot;
}

void OnThreadEnd(void*) {
  ThreadCalls& calls = tCalls;
  calls.ended = true;
  if (calls.slot != nullptr && calls.depth == 0 && calls.foreign_depth == 0) {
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

struct Retired {
  void* value;
  void (*free_value)(void*);
  uint64_t epoch;
  Retired* next;
};
std::atomic<Retired*> gRetired{nullptr};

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

// The oldest epoch a thread inside a call entered at; the largest epoch when none is inside.
uint64_t OldestEpochInUse() {
  uint64_t oldest = std::numeric_limits<uint64_t>::max();
  SlotsHeld held;
  for (const Slot* slot = gInUse; slot != nullptr; slot = slot->next) {
    uint64_t epoch = slot->epoch.load(std::memory_order_acquire);
    if (epoch != 0 && epoch < oldest) oldest = epoch;
  }
  return oldest;
}

// Frees every retired value no thread inside a call can hold; keeps the others for later.
void Reclaim() {
  Retired* list = gRetired.exchange(nullptr, std::memory_order_acq_rel);
  if (list == nullptr) return;
  WriterFence();
  const uint64_t oldest = OldestEpochInUse();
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

// 1 while a fork is being prepared: foreign-lock stretches wait at the door.
std::atomic<uint32_t> gForkPending{0};

// Fork: wait until no other thread is inside a foreign-lock stretch (each is short and waits on
// nothing the forking thread could hold), keeping new ones out, so the child finds no such
// lock held; threads inside calls anywhere else are not waited for.
void PrepareFork() {
  gForkPending.store(1, std::memory_order_seq_cst);
  WriterFence();
  const Slot* own = tCalls.slot;
  for (;;) {
    bool inside = false;
    {
      SlotsHeld held;
      for (const Slot* slot = gInUse; slot != nullptr && !inside; slot = slot->next) {
        inside = slot != own && slot->foreign_locks.load(std::memory_order_acquire) != 0;
      }
    }
    if (!inside) return;
    ::sched_yield();
  }
}

void OpenAfterFork() {
  gForkPending.store(0, std::memory_order_release);
  gForkPending.notify_all();
}

// The child has only the forking thread: every other slot is free, and the lists are made
// again from the slots ever made (a change another thread was making at the fork is dropped).
void OpenInChild() {
  gSlotsBusy.store(false, std::memory_order_relaxed);
  Slot* own = tCalls.slot;
  gInUse = nullptr;
  gFree = nullptr;
  for (Slot* slot = gMade.load(std::memory_order_acquire); slot != nullptr;
       slot = slot->next_made) {
    if (slot == own) continue;
    slot->epoch.store(0, std::memory_order_relaxed);
    slot->foreign_locks.store(0, std::memory_order_relaxed);
    slot->previous = nullptr;
    slot->next = gFree;
    gFree = slot;
  }
  if (own != nullptr) LinkInUse(own);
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

const Slot* SlotsEverMade() { return gMade.load(std::memory_order_acquire); }

void FullFence() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// The thread is ending and its last call has left: the slot goes back.
[[gnu::cold]] void GiveBackOnEnd(ThreadCalls& calls) {
  GiveBack(calls.slot);
  calls.slot = nullptr;
}

}  // namespace call_section_detail

ForeignLockSection::ForeignLockSection() {
  ThreadCalls& calls = tCalls;
  if (calls.foreign_depth++ != 0) return;
  if (calls.slot == nullptr) call_section_detail::TakeOwnSlot(calls);
  Slot* slot = calls.slot;
  for (;;) {
    slot->foreign_locks.store(1, std::memory_order_relaxed);
    ReaderFence();  // the mark before the look at the door; the fork's barrier pairs with it
    if (gForkPending.load(std::memory_order_relaxed) == 0) return;
    slot->foreign_locks.store(0, std::memory_order_release);
    gForkPending.wait(1, std::memory_order_acquire);
  }
}

ForeignLockSection::~ForeignLockSection() {
  ThreadCalls& calls = tCalls;
  if (--calls.foreign_depth != 0) return;
  calls.slot->foreign_locks.store(0, std::memory_order_release);
  if (calls.ended && calls.depth == 0) call_section_detail::GiveBackOnEnd(calls);
}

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
