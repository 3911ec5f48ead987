// SPDX-License-Identifier: MIT
// Registry values as objects: made afresh from a machine's values (the host's can change), or
// by a machine that keeps its own (a profile's never change) and hands them out immortal.
#include "machine/registry_objects.h"

#include "object/string_object.h"
#include "qo/collections.h"

namespace qo::machine {

using object::CreateStringFromUTF8;

QoTypeRef MakeObject(const PropertyValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return CreateStringFromUTF8(*text);
  if (const auto* integer = std::get_if<Integer>(&value)) {
    int64_t number = integer->AsSigned();
    if (number >= INT32_MIN && number <= INT32_MAX) {
      return QoNumberCreateInt32(static_cast<int32_t>(number));
    }
    return QoNumberCreateInt64(number);
  }
  if (const auto* flag = std::get_if<bool>(&value)) {
    return QoRetain(*flag ? QoBooleanGetTrue() : QoBooleanGetFalse());
  }
  const Bytes& bytes = std::get<Bytes>(value);
  return QoDataCreate(bytes.data(), bytes.size());
}

QoTypeRef MakeObject(const std::optional<PropertyValue>& value) {
  return value ? MakeObject(*value) : nullptr;
}

QoDictionaryRef MakeDictionary(const std::optional<Properties>& properties) {
  return properties ? MakeDictionary(*properties) : nullptr;
}

QoDictionaryRef MakeDictionary(const Properties& properties) {
  QoMutableDictionaryRef dictionary = QoDictionaryCreateMutable();
  if (dictionary == nullptr) return nullptr;
  for (const auto& [key, value] : properties) {
    QoStringRef key_object = CreateStringFromUTF8(key);
    QoTypeRef value_object = MakeObject(value);
    if (key_object != nullptr && value_object != nullptr) {
      QoDictionarySetValue(dictionary, key_object, value_object);
    }
    QoRelease(key_object);
    QoRelease(value_object);
  }
  return dictionary;
}

QoTypeRef Machine::CopyPropertyObject(std::string_view path, std::string_view key) const {
  return MakeObject(Property(std::string(path), std::string(key)));
}

QoTypeRef Machine::SearchPropertyObject(std::string_view path, std::string_view plane,
                                        std::string_view key) const {
  return MakeObject(Search(std::string(path), plane, std::string(key)));
}

QoDictionaryRef Machine::CopyPropertiesObject(std::string_view path) const {
  return MakeDictionary(AllProperties(std::string(path)));
}

}  // namespace qo::machine
