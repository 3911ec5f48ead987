// SPDX-License-Identifier: MIT
// Owned platform references held in RAII handles, so every object made is released on every
// path. Raw Qo references cross only the C ABI (results handed over with release()).
#ifndef QVN_FRAME_REF_H
#define QVN_FRAME_REF_H

#include <utility>

#include "qo/qo.h"

namespace qvn::frame {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ~Ref() { QoRelease(object_); }

  // Takes over a reference the caller owns (a Create or Copy result).
  static Ref Adopt(T object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  // Adds a reference of its own to a borrowed object (a Get result or an argument).
  static Ref Retain(T object) {
    QoRetain(object);
    return Adopt(object);
  }

  T get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller, who now owns it.
  [[nodiscard]] T release() { return std::exchange(object_, nullptr); }
  void reset(T object = nullptr) { QoRelease(std::exchange(object_, object)); }

 private:
  T object_ = nullptr;
};

template <class T>
Ref<T> Adopt(T object) {
  return Ref<T>::Adopt(object);
}
template <class T>
Ref<T> Retain(T object) {
  return Ref<T>::Retain(object);
}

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
