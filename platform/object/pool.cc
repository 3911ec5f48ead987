// SPDX-License-Identifier: MIT
// Deferred-release pools, one stack a thread. Level 0 is the thread's base pool: releases
// deferred while no pool is open wait there and are carried out when the thread ends (for the
// main thread, when the process exits), so nothing deferred ever leaks.
#include <vector>

#include "object/object.h"
#include "qo/guarded.hpp"
#include "qo/runtime.h"

namespace {

class PoolStack {
 public:
  PoolStack() = default;
  PoolStack(const PoolStack&) = delete;
  PoolStack& operator=(const PoolStack&) = delete;

  QoPoolToken Push() {
    starts_.push_back(pending_.size());
    return starts_.size();  // tokens count open pools from 1; 0 is never a token
  }

  // Drains the pool of `token` and every pool opened after it; unknown tokens do nothing.
  void Pop(QoPoolToken token) {
    if (token == 0 || token > starts_.size()) return;
    size_t start = starts_[token - 1];
    starts_.resize(token - 1);
    DrainTo(start);
  }

  void Defer(QoTypeRef object) { pending_.push_back(object); }
  size_t Pending() const { return pending_.size(); }

  // Releases, newest first, until `start` entries are left; a release that defers another
  // object is handled too.
  void DrainTo(size_t start) {
    while (pending_.size() > start) {
      QoTypeRef object = pending_.back();
      pending_.pop_back();
      QoRelease(object);
    }
  }

 private:
  std::vector<QoTypeRef> pending_;
  std::vector<size_t> starts_;  // where each open pool's entries begin
};

// The thread's stack, made on its first use. The pointer is trivially destructible and
// constant-initialised, so reaching it is a plain thread-local access on every push and pop;
// the owner below, whose destructor drains and frees the stack when the thread ends, is
// reached once, when the stack is made.
constinit thread_local PoolStack* tStack = nullptr;

struct StackOwner {
  PoolStack* stack = nullptr;
  ~StackOwner() {
    if (stack == nullptr) return;
    stack->DrainTo(0);  // a release that defers another object still finds the stack
    tStack = nullptr;
    delete stack;
  }
};
thread_local StackOwner tStackOwner;

[[gnu::cold]] PoolStack& MakeStack() {
  auto* made = new PoolStack;
  tStackOwner.stack = made;  // its first use on the thread: the destructor is registered
  tStack = made;
  return *made;
}

PoolStack& Stack() {
  PoolStack* stack = tStack;
  return stack != nullptr ? *stack : MakeStack();
}

}  // namespace

// The thread's own pool: nothing a writer replaces is read.
QoPoolToken QoPoolPush(void) {
  return qo::GuardedOutsideCalls<QoPoolToken>(0, [&]() -> QoPoolToken { return Stack().Push(); });
}

void QoPoolPop(QoPoolToken token) {
  if (PoolStack* stack = tStack) stack->Pop(token);  // no stack: no pool was ever pushed
}

QoTypeRef QoDeferRelease(QoTypeRef object) {
  return qo::GuardedNew<QoTypeRef>(object, [&]() -> QoTypeRef {
    if (object == nullptr) return nullptr;
    // A lent object lives no longer than the call: the pool holds a copy of its own.
    QoTypeRef parked = object->lent ? qo::object::Owned(object) : object;
    // An immortal object's release does nothing: parking it would only grow the pool (on a
    // thread without one of its own, until the thread ends).
    if (parked != nullptr && !parked->immortal) Stack().Defer(parked);
    return parked;
  });
}

size_t QoPoolPendingCount(void) {
  const PoolStack* stack = tStack;
  return stack != nullptr ? stack->Pending() : 0;
}
