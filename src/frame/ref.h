// SPDX-License-Identifier: MIT
// The library's names for the platform's owning handle (qo/ref.hpp), and the handles it builds on
// it.
#ifndef QVN_FRAME_REF_H
#define QVN_FRAME_REF_H

#include <utility>

#include "qo/qo.h"
#include "qo/ref.hpp"

namespace qvn::frame {

using qo::Adopt;
using qo::Ref;
using qo::Retain;

using StringRef = Ref<QoStringRef>;
using TypeRef = Ref<QoTypeRef>;

// Hands an owned string to the calling thread's deferred-release pool and returns it unowned,
// as a Get function answers.
inline QoStringRef DeferRelease(StringRef string) {
  return static_cast<QoStringRef>(QoDeferRelease(string.release()));
}

// A registry entry, closed on scope exit.
class RegistryEntry {
 public:
  explicit RegistryEntry(const char* path) : entry_(QoRegistryEntryFromPath(path)) {}
  RegistryEntry(const RegistryEntry&) = delete;
  RegistryEntry& operator=(const RegistryEntry&) = delete;
  ~RegistryEntry() { QoRegistryEntryRelease(entry_); }
  QoRegistryEntryRef get() const { return entry_; }
  explicit operator bool() const { return entry_ != nullptr; }

 private:
  QoRegistryEntryRef entry_;
};

}  // namespace qvn::frame

#endif
