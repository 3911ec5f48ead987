// SPDX-License-Identifier: MIT
// The property-list entry points: from a read stream or from bytes in memory.
#include <string>

#include "bundle/plist_reader.h"
#include "bundle/read_stream.h"
#include "qo/bundle.h"
#include "qo/guarded.hpp"
#include "qo/string.h"

namespace {

QoTypeRef Fail(const char* why, QoStringRef* error) {
  if (error != nullptr) *error = QoStringCreateWithCString(why, kQoStringEncodingUTF8);
  return nullptr;
}

QoTypeRef Read(std::string_view bytes, QoStringRef* error) {
  std::string why;
  QoTypeRef plist = qo::bundle::ReadPropertyList(bytes, error != nullptr ? &why : nullptr);
  if (plist == nullptr) return Fail(why.c_str(), error);
  return plist;
}

}  // namespace

QoTypeRef QoPropertyListCreateWithStream(QoReadStreamRef stream, QoStringRef* error) {
  if (error != nullptr) *error = nullptr;
  return qo::Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    auto* readable = qo::bundle::AsReadStream(stream);
    if (readable == nullptr) return Fail("not a read stream", error);
    std::optional<std::string> bytes = readable->ReadRemaining();
    if (!bytes) return Fail("stream not open or unreadable", error);
    return Read(*bytes, error);
  });
}

QoTypeRef QoPropertyListCreateWithBytes(const uint8_t* bytes, size_t length, QoStringRef* error) {
  if (error != nullptr) *error = nullptr;
  if (bytes == nullptr && length > 0) return Fail("no bytes", error);
  return qo::Guarded<QoTypeRef>(nullptr, [&] {
    return Read({reinterpret_cast<const char*>(bytes), length}, error);
  });
}
