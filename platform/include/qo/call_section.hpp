// SPDX-License-Identifier: MIT
// A library call in progress on this thread. Every exported entry runs inside one (Guarded
// opens it); nested entries share the outermost. While a thread is inside, no value it could
// have read from a publication is freed (a superseded value is freed once every thread that was
// inside when it was replaced has left: epoch reclamation).
// Entering costs the outermost call one store to the thread's own slot and a compiler barrier;
// a CallSection opened inside another a thread-local counter, checked inline, and a guarded
// entry called inside a call (qo/guarded.hpp) only the look at that counter.
//
// Fork never waits for calls (a call may wait on anything, a lock the forking thread holds
// included): the child takes over what the library's own state leaves half done. What a child
// could not take over is a lock of another library held by a thread it does not have (ICU's,
// the C library's log): the stretches that may hold one run in a ForeignLockSection, which a
// fork waits out. Those stretches are short and never wait on the caller.
//
// Header-only interface, implemented by the platform (object/call_section.cc).
#ifndef QO_CALL_SECTION_HPP
#define QO_CALL_SECTION_HPP

#include <atomic>
#include <cstdint>

namespace qo {

namespace call_section_detail {

#define QO_CALL_SECTION_LOCAL __attribute__((visibility("hidden")))

// A thread's slot: the reclamation epoch its outermost call entered at (0 outside calls),
// whether it is inside a ForeignLockSection, and the count of the objects its threads made and
// have not freed (object/live_count.cc; a slot given back keeps its count for the next thread).
// Written by the thread holding it only. The links belong to call_section.cc.
struct alignas(64) Slot {
  std::atomic<uint64_t> epoch{0};
  std::atomic<uint32_t> foreign_locks{0};
  std::atomic<int64_t> live_objects{0};
  Slot* next = nullptr;       // in use: the next slot in use; free: the next free slot
  Slot* previous = nullptr;   // in use: the slot before it in use
  Slot* next_made = nullptr;  // every slot ever made
};

// This thread's calls. Trivially destructible and constant-initialised, so that reaching it is
// a plain thread-local access; the slot is given back by a thread-specific key's destructor
// when the thread ends.
struct ThreadCalls {
  Slot* slot;
  uint32_t depth;
  uint32_t foreign_depth;  // ForeignLockSections open on this thread
  bool ended;              // the thread is ending: a call made now gives its slot back after
  const void* taken;       // what the outermost call took once (CallSection::Taken); null on entry
};
extern constinit thread_local ThreadCalls tCalls QO_CALL_SECTION_LOCAL;

extern std::atomic<uint64_t> gEpoch QO_CALL_SECTION_LOCAL;
// Whether the writers make every thread pass a barrier (membarrier), so that an entering call
// needs only a compiler barrier between its slot store and its reads.
extern const bool gAsymmetric QO_CALL_SECTION_LOCAL;

QO_CALL_SECTION_LOCAL void TakeOwnSlot(ThreadCalls& calls);
// Every slot ever made, linked by next_made (those links never change once published).
QO_CALL_SECTION_LOCAL const Slot* SlotsEverMade();
QO_CALL_SECTION_LOCAL void FullFence();
QO_CALL_SECTION_LOCAL void GiveBackOnEnd(ThreadCalls& calls);

// Orders the slot store before the reads of published values.
inline void ReaderFence() {
  if (gAsymmetric) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    FullFence();
  }
}

// Called with calls.depth already 1.
inline void EnterOutermost(ThreadCalls& calls) {
  if (calls.slot == nullptr) [[unlikely]]
    TakeOwnSlot(calls);
  calls.taken = nullptr;
  calls.slot->epoch.store(gEpoch.load(std::memory_order_relaxed), std::memory_order_relaxed);
  ReaderFence();
}

inline void LeaveOutermost(ThreadCalls& calls) {
  calls.slot->epoch.store(0, std::memory_order_release);
  if (calls.ended && calls.foreign_depth == 0) [[unlikely]]
    GiveBackOnEnd(calls);
}

#undef QO_CALL_SECTION_LOCAL

}  // namespace call_section_detail

class CallSection {
 public:
  CallSection() : calls_(call_section_detail::tCalls) {
    if (calls_.depth++ == 0) call_section_detail::EnterOutermost(calls_);
  }
  ~CallSection() {
    if (--calls_.depth == 0) call_section_detail::LeaveOutermost(calls_);
  }
  CallSection(const CallSection&) = delete;
  CallSection& operator=(const CallSection&) = delete;

  // Whether the thread is inside a call: asked before an entry's guard, whether the entry was
  // called from inside another (the library's own calls of its entries), so that what it makes
  // may lean on the outer call's section and must not outlive that call. (Inside the guard the
  // answer is always yes.)
  static bool Inside() { return call_section_detail::tCalls.depth != 0; }
  // Whether this section is the thread's outermost: what it returns reaches the caller.
  bool Outermost() const { return calls_.depth == 1; }
  // The one value the outermost call in progress takes at its first read and reads to its
  // end (the machine in use): null until taken. nullptr outside a call.
  static const void** Taken() {
    call_section_detail::ThreadCalls& calls = call_section_detail::tCalls;
    return calls.depth != 0 ? &calls.taken : nullptr;
  }

 private:
  call_section_detail::ThreadCalls& calls_;  // reached once: each thread-local access costs
};

// The section of a guarded entry (qo/guarded.hpp): the thread's outermost call opens one; an
// entry called inside a call (the library's own use of its entries) runs in that call's
// section, looks at the thread's depth and writes nothing.
class EntrySection {
 public:
  EntrySection() : calls_(call_section_detail::tCalls), outermost_(calls_.depth == 0) {
    if (outermost_) {
      calls_.depth = 1;
      call_section_detail::EnterOutermost(calls_);
    }
  }
  ~EntrySection() {
    if (outermost_) {
      calls_.depth = 0;
      call_section_detail::LeaveOutermost(calls_);
    }
  }
  EntrySection(const EntrySection&) = delete;
  EntrySection& operator=(const EntrySection&) = delete;

  // Whether this entry is the thread's outermost call: what it returns reaches the caller.
  bool Outermost() const { return outermost_; }

 private:
  call_section_detail::ThreadCalls& calls_;
  const bool outermost_;
};

// A stretch that may hold a lock of another library (ICU's, the C library's log) that a forked
// child could not take over: a fork waits until no other thread is inside one, and keeps new
// ones waiting meanwhile. Only for code that calls nothing of the caller's and waits on nothing
// but such locks.
class ForeignLockSection {
 public:
  ForeignLockSection();
  ~ForeignLockSection();
  ForeignLockSection(const ForeignLockSection&) = delete;
  ForeignLockSection& operator=(const ForeignLockSection&) = delete;
};

// Frees `value` with `free_value` once no thread can still hold it: every thread inside a
// call now has left that call. Called by the writer right after `value` stopped being
// published. Also frees whatever earlier retired values have become free.
void RetireWhenUnread(void* value, void (*free_value)(void*));

}  // namespace qo

#endif
