// SPDX-License-Identifier: MIT
// What every machine shares: the depth-first registry search over Children().
#include "machine/machine.h"

namespace qo::machine {
namespace {

std::optional<PropertyValue> SearchBelow(const Machine& machine, const std::string& path,
                                         const std::string& key, int depth) {
  if (depth > 64) return std::nullopt;  // a registry deeper than this is not a real one
  for (const std::string& child : machine.Children(path)) {
    if (std::optional<PropertyValue> value = machine.Property(child, key)) return value;
    if (std::optional<PropertyValue> value = SearchBelow(machine, child, key, depth + 1)) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view PlaneOf(std::string_view path) {
  size_t separator = path.find(":/");
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
}

std::optional<PropertyValue> Machine::Search(const std::string& path, std::string_view plane,
                                             const std::string& key) const {
  if (!EntryExists(path)) return std::nullopt;
  if (std::optional<PropertyValue> value = Property(path, key)) return value;
  if (PlaneOf(path) != plane) return std::nullopt;
  return SearchBelow(*this, path, key, 0);
}

}  // namespace qo::machine
