// SPDX-License-Identifier: MIT
// Objects for registry values (strings, numbers, booleans, data) and property dictionaries.
#ifndef QO_MACHINE_REGISTRY_OBJECTS_H
#define QO_MACHINE_REGISTRY_OBJECTS_H

#include <optional>

#include "machine/machine.h"
#include "qo/base.h"

namespace qo::machine {

// A new object for the value; nullptr for none.
QoTypeRef MakeObject(const PropertyValue& value);
QoTypeRef MakeObject(const std::optional<PropertyValue>& value);
// A new dictionary of the properties, in their order; nullptr for none.
QoDictionaryRef MakeDictionary(const Properties& properties);
QoDictionaryRef MakeDictionary(const std::optional<Properties>& properties);

}  // namespace qo::machine

#endif
