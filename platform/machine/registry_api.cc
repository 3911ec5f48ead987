// SPDX-License-Identifier: MIT
// The hardware-registry calls of qo/machine.h. An entry remembers the machine it was opened on
// (machines are never freed), so reads through it stay consistent across a machine switch.
#include <string>

#include "machine/machine_registry.h"
#include "object/string_object.h"
#include "qo/collections.h"
#include "qo/guarded.hpp"
#include "qo/machine.h"
#include "qo/string.h"

struct QoRegistryEntry {
  const qo::machine::Machine* machine;
  std::string path;
};

namespace qo::machine {
namespace {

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

bool KeyText(QoStringRef key, std::string* text) {
  if (key == nullptr || !QoIsString(key)) return false;
  *text = object::TextOf(key);
  return true;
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

}  // namespace
}  // namespace qo::machine

using namespace qo::machine;
using qo::Guarded;

extern "C" {

QO_EXPORT QoRegistryEntryRef QoRegistryEntryFromPath(const char* path) {
  if (path == nullptr) return nullptr;
  return Guarded<QoRegistryEntryRef>(nullptr, [&]() -> QoRegistryEntryRef {
    const Machine& machine = CurrentMachine();
    std::string entry_path = path;
    if (!machine.EntryExists(entry_path)) return nullptr;
    return new QoRegistryEntry{&machine, std::move(entry_path)};
  });
}

QO_EXPORT void QoRegistryEntryRelease(QoRegistryEntryRef entry) { delete entry; }

QO_EXPORT QoTypeRef QoRegistryEntryCopyProperty(QoRegistryEntryRef entry, QoStringRef key) {
  std::string key_text;
  if (entry == nullptr || !KeyText(key, &key_text)) return nullptr;
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    return MakeObject(entry->machine->Property(entry->path, key_text));
  });
}

QO_EXPORT QoTypeRef QoRegistryEntrySearchProperty(QoRegistryEntryRef entry, const char* plane,
                                                  QoStringRef key) {
  std::string key_text;
  if (entry == nullptr || plane == nullptr || !KeyText(key, &key_text)) return nullptr;
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    return MakeObject(entry->machine->Search(entry->path, plane, key_text));
  });
}

QO_EXPORT QoDictionaryRef QoRegistryEntryCopyProperties(QoRegistryEntryRef entry) {
  if (entry == nullptr) return nullptr;
  return Guarded<QoDictionaryRef>(nullptr, [&]() -> QoDictionaryRef {
    std::optional<Properties> properties = entry->machine->AllProperties(entry->path);
    return properties ? MakeDictionary(*properties) : nullptr;
  });
}

}  // extern "C"
