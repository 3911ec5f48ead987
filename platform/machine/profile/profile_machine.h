// SPDX-License-Identifier: MIT
// A machine whose facts are a loaded machine profile; immutable once made.
#ifndef QO_MACHINE_PROFILE_PROFILE_MACHINE_H
#define QO_MACHINE_PROFILE_PROFILE_MACHINE_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/machine.h"
#include "machine/profile/profile.h"
#include "object/object.h"
#include "qo/published.hpp"

namespace qo::machine {

class ProfileMachine final : public Machine {
 public:
  explicit ProfileMachine(Profile profile);
  // Runs once no call holds the machine any more.
  ~ProfileMachine() override;

  bool EntryExists(const std::string& path) const override;
  std::optional<PropertyValue> Property(const std::string& path,
                                        const std::string& key) const override;
  std::optional<Properties> AllProperties(const std::string& path) const override;
  std::vector<std::string> Children(const std::string& path) const override;
  std::optional<PropertyValue> Search(const std::string& path, std::string_view plane,
                                      const std::string& key) const override;
  QoTypeRef CopyPropertyObject(std::string_view path, std::string_view key) const override;
  QoTypeRef SearchPropertyObject(std::string_view path, std::string_view plane,
                                 std::string_view key) const override;
  QoDictionaryRef CopyPropertiesObject(std::string_view path) const override;
  KernelValue Kernel(std::string_view key) const override;
  int WriteKernel(std::string_view key, void* buffer, size_t* length) const override;
  CPUCount HostPhysicalCPUs() const override;
  std::optional<std::string> DeviceFact(const std::string& key) const override;
  HostUUID HostUUIDValue() const override;
  std::string DescribeAsProfile() const override;
  const MachineSources& Sources() const override;

 private:
  // Paths are views into the profile's own entry paths: an ancestor is the front part of a
  // listed path, so a deep path costs its own length once, not once an ancestor.
  struct Node {
    std::string_view path;
    const Properties* properties = nullptr;  // into profile_.registry; null when only implied
    std::vector<const Node*> children;       // in the order the profile first names them
    QoDictionaryRef dictionary = nullptr;    // the properties as one dictionary, lent
  };
  // The lent object kept for a value of the profile; nullptr for none.
  QoTypeRef Shared(const PropertyValue* value) const;

  Node& EnsureNode(std::string_view path);
  const Node* Find(std::string_view path) const;
  static const PropertyValue* FindProperty(const Node& node, std::string_view key);
  static const PropertyValue* SearchBelow(const Node& node, std::string_view key);

  Profile profile_;
  mutable qo::Published<MachineSources> sources_;  // made on first use
  std::unordered_map<std::string_view, std::unique_ptr<Node>> nodes_;
  // Keyed by views of the profile's own names: a lookup makes no string.
  std::unordered_map<std::string_view, const KernelValue*> kernel_;
  std::unordered_map<std::string, const std::string*> facts_;
  // An object for every registry value, made once (a profile never changes) and lent, so
  // handing one out inside a call writes nothing; freed with the machine.
  object::LentObjects lent_;
  std::unordered_map<const PropertyValue*, QoTypeRef> objects_;
};

}  // namespace qo::machine

#endif
