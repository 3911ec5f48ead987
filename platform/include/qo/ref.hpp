// SPDX-License-Identifier: MIT
// An owned Qo reference held in an RAII handle, so every object made is released on every path.
// Raw Qo references cross only the C ABI (results handed over with release()).
//
// Header-only C++, shared by the platform and the libraries built on it.
#ifndef QO_REF_HPP
#define QO_REF_HPP

#include <cstddef>
#include <utility>

#include "qo/base.h"

namespace qo {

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

}  // namespace qo

#endif
