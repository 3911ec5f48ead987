// SPDX-License-Identifier: MIT
// Small helpers for the object-library tests: an owning handle and text accessors.
#ifndef TESTS_PLATFORM_OBJECT_TEST_UTIL_H
#define TESTS_PLATFORM_OBJECT_TEST_UTIL_H

#include <string>
#include <utility>

#include "qo/qo.h"

namespace qotest {

// Releases the reference it owns when it goes out of scope.
class Owned {
 public:
  Owned() = default;
  explicit Owned(QoTypeRef object) : object_(object) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~Owned() { QoRelease(object_); }
  QoTypeRef get() const { return object_; }
  QoMutableStringRef mut() const { return const_cast<QoMutableStringRef>(object_); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  QoTypeRef object_ = nullptr;
};

inline Owned Str(const char* utf8) {
  return Owned(QoStringCreateWithCString(utf8, kQoStringEncodingUTF8));
}

inline std::string Text(QoStringRef string) {
  const char* text = QoStringGetUTF8(string);
  return text != nullptr ? std::string(text, QoStringGetUTF8Length(string)) : std::string("<null>");
}
inline std::string Text(const Owned& string) { return Text(string.get()); }

}  // namespace qotest

#endif
