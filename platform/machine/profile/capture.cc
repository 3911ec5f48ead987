// SPDX-License-Identifier: MIT
#include "machine/profile/capture.h"

#include <cerrno>
#include <string>
#include <vector>

#include "machine/host_linux/fact_rows.h"

namespace qo::machine {
namespace {

// The facts the library reads are the ones the host machine answers.
std::vector<std::string> KeysOf(FactKind kind) {
  std::vector<std::string> keys;
  for (const FactRow& row : HostFactRows()) {
    if (row.kind == kind) keys.push_back(row.key);
  }
  return keys;
}
constexpr const char* kPlaneRoots[] = {"IOService:/", "IODeviceTree:/"};

bool IsAbsent(const ErrorNumber& error) { return error.number == ENOENT; }

// Lists an entry when it has properties or nothing below it (so that it exists on reload);
// entries in between exist as ancestors of what is listed.
void CaptureEntries(const Machine& machine, const std::string& path, int depth, Profile& profile) {
  if (depth > 64) return;
  std::optional<Properties> properties = machine.AllProperties(path);
  if (!properties) return;
  std::vector<std::string> children = machine.Children(path);
  if (!properties->empty() || children.empty()) {
    profile.registry.push_back(ProfileEntry{path, std::move(*properties)});
  }
  for (const std::string& child : children) CaptureEntries(machine, child, depth + 1, profile);
}

}  // namespace

Profile CaptureProfile(const Machine& machine) {
  Profile profile;
  for (const std::string& name : KeysOf(FactKind::kKernel)) {
    KernelValue value = machine.Kernel(name);
    const auto* error = std::get_if<ErrorNumber>(&value);
    if (error == nullptr || !IsAbsent(*error)) profile.kernel.emplace_back(name, std::move(value));
  }
  CPUCount count = machine.HostPhysicalCPUs();
  const auto* count_error = std::get_if<ErrorNumber>(&count);
  if (count_error == nullptr || !IsAbsent(*count_error)) profile.host_physical_cpus = count;
  for (const char* root : kPlaneRoots) {
    if (machine.EntryExists(root)) CaptureEntries(machine, root, 0, profile);
  }
  for (const std::string& key : KeysOf(FactKind::kDevice)) {
    if (std::optional<std::string> answer = machine.DeviceFact(key)) {
      profile.device_facts.emplace_back(key, std::move(*answer));
    }
  }
  HostUUID uuid = machine.HostUUIDValue();
  const auto* uuid_error = std::get_if<ErrorNumber>(&uuid);
  if (uuid_error == nullptr || !IsAbsent(*uuid_error)) profile.host_uuid = uuid;
  return profile;
}

}  // namespace qo::machine
