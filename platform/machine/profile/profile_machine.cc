// SPDX-License-Identifier: MIT
// Answers the machine calls from a profile: registry entries form a tree (every ancestor of a
// listed path exists), visited depth first in the order the profile lists them.
#include "machine/profile/profile_machine.h"

#include <cerrno>

#include "machine/profile/profile_record.h"
#include "machine/registry_objects.h"

namespace qo::machine {

ProfileMachine::ProfileMachine(Profile profile) : profile_(std::move(profile)) {
  for (const auto& [name, value] : profile_.kernel) kernel_.emplace(name, &value);
  for (const auto& [key, answer] : profile_.device_facts) facts_.emplace(key, &answer);
  for (const ProfileEntry& entry : profile_.registry) {
    EnsureNode(entry.path).properties = &entry.properties;
    for (const auto& [key, value] : entry.properties) {
      objects_.emplace(&value, lent_.Adopt(MakeObject(value)));
    }
  }
  for (auto& [path, node] : nodes_) {
    node->dictionary =
        lent_.Adopt(MakeDictionary(node->properties != nullptr ? *node->properties : Properties{}));
  }
}

ProfileMachine::~ProfileMachine() { sources_.FreeAll(); }

QoTypeRef ProfileMachine::Shared(const PropertyValue* value) const {
  if (value == nullptr) return nullptr;
  auto found = objects_.find(value);
  return found != objects_.end() ? found->second : nullptr;
}

QoTypeRef ProfileMachine::CopyPropertyObject(std::string_view path, std::string_view key) const {
  const Node* node = Find(path);
  return node != nullptr ? Shared(FindProperty(*node, key)) : nullptr;
}

QoTypeRef ProfileMachine::SearchPropertyObject(std::string_view path, std::string_view plane,
                                               std::string_view key) const {
  const Node* node = Find(path);
  if (node == nullptr) return nullptr;
  const PropertyValue* value = FindProperty(*node, key);
  if (value == nullptr && PlaneOf(path) == plane) value = SearchBelow(*node, key);
  return Shared(value);
}

QoDictionaryRef ProfileMachine::CopyPropertiesObject(std::string_view path) const {
  const Node* node = Find(path);
  return node != nullptr ? node->dictionary : nullptr;
}

ProfileMachine::Node& ProfileMachine::EnsureNode(std::string_view path) {
  auto found = nodes_.find(path);
  if (found != nodes_.end()) return *found->second;
  std::optional<std::string_view> parent = ParentPath(path);
  Node* parent_node = parent ? &EnsureNode(*parent) : nullptr;
  auto node = std::make_unique<Node>();
  node->path = path;
  Node& made = *node;
  nodes_.emplace(path, std::move(node));
  if (parent_node != nullptr) parent_node->children.push_back(&made);
  return made;
}

const ProfileMachine::Node* ProfileMachine::Find(std::string_view path) const {
  auto found = nodes_.find(path);
  return found == nodes_.end() ? nullptr : found->second.get();
}

const PropertyValue* ProfileMachine::FindProperty(const Node& node, std::string_view key) {
  if (node.properties == nullptr) return nullptr;
  for (const auto& [name, value] : *node.properties) {
    if (name == key) return &value;
  }
  return nullptr;
}

const PropertyValue* ProfileMachine::SearchBelow(const Node& node, std::string_view key) {
  for (const Node* child : node.children) {
    if (const PropertyValue* value = FindProperty(*child, key)) return value;
    if (const PropertyValue* value = SearchBelow(*child, key)) return value;
  }
  return nullptr;
}

bool ProfileMachine::EntryExists(const std::string& path) const { return Find(path) != nullptr; }

std::optional<PropertyValue> ProfileMachine::Property(const std::string& path,
                                                      const std::string& key) const {
  const Node* node = Find(path);
  if (node == nullptr) return std::nullopt;
  const PropertyValue* value = FindProperty(*node, key);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::optional<Properties> ProfileMachine::AllProperties(const std::string& path) const {
  const Node* node = Find(path);
  if (node == nullptr) return std::nullopt;
  return node->properties == nullptr ? Properties{} : *node->properties;
}

std::vector<std::string> ProfileMachine::Children(const std::string& path) const {
  std::vector<std::string> paths;
  if (const Node* node = Find(path)) {
    for (const Node* child : node->children) paths.emplace_back(child->path);
  }
  return paths;
}

std::optional<PropertyValue> ProfileMachine::Search(const std::string& path, std::string_view plane,
                                                    const std::string& key) const {
  const Node* node = Find(path);
  if (node == nullptr) return std::nullopt;
  const PropertyValue* value = FindProperty(*node, key);
  if (value == nullptr && PlaneOf(path) == plane) value = SearchBelow(*node, key);
  if (value == nullptr) return std::nullopt;
  return *value;
}

KernelValue ProfileMachine::Kernel(std::string_view key) const {
  auto found = kernel_.find(key);
  if (found == kernel_.end()) return ErrorNumber{ENOENT};
  return *found->second;
}

int ProfileMachine::WriteKernel(std::string_view key, void* buffer, size_t* length) const {
  auto found = kernel_.find(key);
  if (found == kernel_.end()) return ENOENT;
  return WriteKernelValue(*found->second, buffer, length);
}

CPUCount ProfileMachine::HostPhysicalCPUs() const {
  if (!profile_.host_physical_cpus) return ErrorNumber{ENOENT};
  return *profile_.host_physical_cpus;
}

std::optional<std::string> ProfileMachine::DeviceFact(const std::string& key) const {
  auto found = facts_.find(key);
  if (found == facts_.end()) return std::nullopt;
  return *found->second;
}

HostUUID ProfileMachine::HostUUIDValue() const {
  if (!profile_.host_uuid) return ErrorNumber{ENOENT};
  return *profile_.host_uuid;
}

std::string ProfileMachine::DescribeAsProfile() const { return WriteProfile(profile_); }

const MachineSources& ProfileMachine::Sources() const {
  return *sources_.GetOrPublish([this] {
    if (profile_.sources) {
      return std::make_unique<const MachineSources>(ReadMachineSources(*profile_.sources));
    }
    return std::make_unique<const MachineSources>(MakeMachineSources(MakeProfileRecord(*this)));
  });
}

}  // namespace qo::machine
