// SPDX-License-Identifier: MIT
// UUIDs: sixteen bytes, written as 36 characters of upper-case hex grouped 8-4-4-4-12.
#include <array>
#include <cstring>
#include <functional>
#include <string_view>

#include "common/text.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"

namespace {

// Keeps a UUID as sixteen raw bytes and gives them out as bytes or as text. Both entries that take
// a UUID resolve it through AsUUID, so a reference to another kind of object counts as no UUID.
// Equality and hash cover the same sixteen bytes, so equal UUIDs have equal hashes.
struct QoUUIDObject final : QoObject {
  explicit QoUUIDObject(const uint8_t* source) : QoObject(kQoTypeUUID) {
    std::memcpy(bytes.data(), source, bytes.size());
  }
  std::string Describe() const override {
    return qo::object::DescribeKind("QoUUID") + " " + qo::common::UUIDText(bytes);
  }
  bool Equals(const QoObject& other) const override {
    // The cast checks nothing: `other` must already be known to be a UUID.
    return static_cast<const QoUUIDObject&>(other).bytes == bytes;
  }
  size_t Hash() const override {
    // The length is passed along because a zero byte is an ordinary value here, not an end.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  qo::common::UUIDBytes bytes{};
};

const QoUUIDObject* AsUUID(QoTypeRef ref) { return qo::object::As<QoUUIDObject>(ref, kQoTypeUUID); }

}  // namespace

QoUUIDRef QoUUIDCreateFromBytes(const uint8_t bytes[16]) {
  return qo::Guarded<QoUUIDRef>(nullptr, [&]() -> QoUUIDRef {
    if (bytes == nullptr) return nullptr;
    return qo::object::Make<QoUUIDObject>(bytes);
  });
}

void QoUUIDGetBytes(QoUUIDRef uuid, uint8_t bytes[16]) {
  const auto* source = AsUUID(uuid);
  if (bytes == nullptr) return;
  // Anything but a UUID gives sixteen zero bytes, so a caller's buffer is filled either way.
  if (source == nullptr) {
    std::memset(bytes, 0, 16);
    return;
  }
  std::memcpy(bytes, source->bytes.data(), 16);
}

QoStringRef QoUUIDCreateString(QoUUIDRef uuid) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    const auto* source = AsUUID(uuid);
    return source != nullptr ? qo::object::CreateStringFromUTF8(qo::common::UUIDText(source->bytes))
                             : nullptr;
  });
}
