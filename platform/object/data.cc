// SPDX-License-Identifier: MIT
// Byte data.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"

namespace {

constexpr auto kLower = qo::common::HexCase::kLower;

struct QoDataObject final : QoObject {
  explicit QoDataObject(std::vector<uint8_t> data_bytes)
      : QoObject(kQoTypeData), bytes(std::move(data_bytes)) {}

  // "<QoData>{length = 4, bytes = 0x02000000}"; long data shows its first and last eight
  // bytes around " ... ". The length and bytes say what the data is; no address is shown.
  std::string Describe() const override {
    std::string text = "<QoData>{length = " + std::to_string(bytes.size()) + ", bytes = 0x";
    if (bytes.size() <= 24) {
      qo::common::AppendHex(text, bytes.data(), bytes.size(), kLower);
    } else {
      qo::common::AppendHex(text, bytes.data(), 8, kLower);
      text += " ... ";
      qo::common::AppendHex(text, bytes.data() + bytes.size() - 8, 8, kLower);
    }
    text += "}";
    return text;
  }
  bool Equals(const QoObject& other) const override {
    return static_cast<const QoDataObject&>(other).bytes == bytes;
  }
  size_t Hash() const override {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  const std::vector<uint8_t> bytes;
};

const QoDataObject* AsData(QoTypeRef ref) { return qo::object::As<QoDataObject>(ref, kQoTypeData); }

}  // namespace

QoDataRef QoDataCreate(const uint8_t* bytes, size_t length) {
  return qo::GuardedNew<QoDataRef>(nullptr, [&]() -> QoDataRef {
    if (bytes == nullptr && length != 0) return nullptr;
    std::vector<uint8_t> copy;
    if (length != 0) copy.assign(bytes, bytes + length);
    return qo::object::Make<QoDataObject>(std::move(copy));
  });
}

QoDataRef QoDataCreateCopy(QoDataRef data) {
  return qo::GuardedNew<QoDataRef>(nullptr, [&]() -> QoDataRef {
    const auto* source = AsData(data);
    return source != nullptr ? qo::object::Make<QoDataObject>(source->bytes) : nullptr;
  });
}

const uint8_t* QoDataGetBytePtr(QoDataRef data) {
  const auto* source = AsData(data);
  return source != nullptr ? source->bytes.data() : nullptr;
}

size_t QoDataGetLength(QoDataRef data) {
  const auto* source = AsData(data);
  return source != nullptr ? source->bytes.size() : 0;
}
