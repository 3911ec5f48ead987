// SPDX-License-Identifier: MIT
// The hardware-registry calls of qo/machine.h. An entry reads the machine it was opened on, so
// reads through it stay consistent across a machine switch. An entry a caller opens keeps a
// share of that machine; one the library opens inside its own call (nested) lives no longer
// than that call, whose section keeps the machine, so it only borrows it and touches no count
// that other threads share.
#include <memory>
#include <string>

#include "machine/machine_registry.h"
#include "object/string_object.h"
#include "qo/call_section.hpp"
#include "qo/guarded.hpp"
#include "qo/machine.h"
#include "qo/string.h"

struct QoRegistryEntry {
  const qo::machine::Machine* machine;
  std::shared_ptr<const qo::machine::Machine> share;  // empty when borrowed
  std::string path;
};

namespace qo::machine {
namespace {

// The key's text, a view of the key's own: no string is made for a lookup.
bool KeyText(QoStringRef key, std::string_view* text) {
  if (key == nullptr || !QoIsString(key)) return false;
  *text = object::TextOf(key);
  return true;
}

}  // namespace
}  // namespace qo::machine

using namespace qo::machine;
using qo::Guarded;

extern "C" {

QO_EXPORT QoRegistryEntryRef QoRegistryEntryFromPath(const char* path) {
  if (path == nullptr) return nullptr;
  const bool nested = qo::CallSection::Inside();
  return Guarded<QoRegistryEntryRef>(nullptr, [&]() -> QoRegistryEntryRef {
    const Machine& machine = CurrentMachine();
    std::string entry_path = path;
    if (!machine.EntryExists(entry_path)) return nullptr;
    std::shared_ptr<const Machine> share;
    if (!nested) share = CurrentMachineShared();
    return new QoRegistryEntry{&machine, std::move(share), std::move(entry_path)};
  });
}

QO_EXPORT void QoRegistryEntryRelease(QoRegistryEntryRef entry) { delete entry; }

QO_EXPORT QoTypeRef QoRegistryEntryCopyProperty(QoRegistryEntryRef entry, QoStringRef key) {
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    std::string_view key_text;
    if (entry == nullptr || !KeyText(key, &key_text)) return nullptr;
    return entry->machine->CopyPropertyObject(entry->path, key_text);
  });
}

QO_EXPORT QoTypeRef QoRegistryEntrySearchProperty(QoRegistryEntryRef entry, const char* plane,
                                                  QoStringRef key) {
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    std::string_view key_text;
    if (entry == nullptr || plane == nullptr || !KeyText(key, &key_text)) return nullptr;
    return entry->machine->SearchPropertyObject(entry->path, plane, key_text);
  });
}

QO_EXPORT QoDictionaryRef QoRegistryEntryCopyProperties(QoRegistryEntryRef entry) {
  if (entry == nullptr) return nullptr;
  return Guarded<QoDictionaryRef>(nullptr, [&]() -> QoDictionaryRef {
    return entry->machine->CopyPropertiesObject(entry->path);
  });
}

// One read at a path, as opening the entry, reading and releasing it would give, but with no
// entry made: the read and the machine it reads are inside this one call. A path with no
// entry has no properties on any machine, so no existence check is needed.
QO_EXPORT QoTypeRef QoRegistryCopyPropertyAtPath(const char* path, QoStringRef key) {
  if (path == nullptr) return nullptr;
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    std::string_view key_text;
    if (!KeyText(key, &key_text)) return nullptr;
    return CurrentMachine().CopyPropertyObject(path, key_text);
  });
}

QO_EXPORT QoTypeRef QoRegistrySearchPropertyAtPath(const char* path, const char* plane,
                                                   QoStringRef key) {
  if (path == nullptr || plane == nullptr) return nullptr;
  return Guarded<QoTypeRef>(nullptr, [&]() -> QoTypeRef {
    std::string_view key_text;
    if (!KeyText(key, &key_text)) return nullptr;
    return CurrentMachine().SearchPropertyObject(path, plane, key_text);
  });
}

QO_EXPORT QoDictionaryRef QoRegistryCopyPropertiesAtPath(const char* path) {
  if (path == nullptr) return nullptr;
  return Guarded<QoDictionaryRef>(
      nullptr, [&]() -> QoDictionaryRef { return CurrentMachine().CopyPropertiesObject(path); });
}

}  // extern "C"
