// SPDX-License-Identifier: MIT
// The property-list entry points: from a read stream or from bytes in memory.
#include <string>

#include "bundle/plist_cache.h"
#include "bundle/plist_reader.h"
#include "bundle/read_stream.h"
#include "common/file.h"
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
    // A whole file is parsed once per version of it; a stream read part-way is parsed afresh.
    std::optional<qo::bundle::FileIdentity> identity;
    if (readable->AtStart()) identity = readable->Identity();
    // A file that has grown past what a resource may hold fails as before, kept or not.
    if (identity && static_cast<uint64_t>(identity->size) <= qo::common::FileCap(kQoFileResource)) {
      if (QoTypeRef kept = qo::bundle::FindParsedPropertyList(*identity)) {
        readable->SkipToEnd();
        return kept;
      }
    }
    std::optional<std::string> bytes = readable->ReadRemaining();
    if (!bytes) return Fail("stream not open or unreadable", error);
    QoTypeRef plist = Read(*bytes, error);
    if (plist == nullptr || !identity) return plist;
    return qo::bundle::KeepParsedPropertyList(*identity, plist);
  });
}

QoTypeRef QoPropertyListCreateWithBytes(const uint8_t* bytes, size_t length, QoStringRef* error) {
  if (error != nullptr) *error = nullptr;
  if (bytes == nullptr && length > 0) return Fail("no bytes", error);
  return qo::Guarded<QoTypeRef>(nullptr, [&] {
    return Read({reinterpret_cast<const char*>(bytes), length}, error);
  });
}
