// SPDX-License-Identifier: MIT
// A machine profile as data: what a profile file lists, in the order it lists it. The loader
// fills one from JSON text, the writer turns one back into JSON text, and ProfileMachine
// answers the machine calls from one.
#ifndef QO_MACHINE_PROFILE_PROFILE_H
#define QO_MACHINE_PROFILE_PROFILE_H

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace qo::machine {

struct ProfileEntry {
  std::string path;  // plane-qualified
  Properties properties;
};

struct Profile {
  std::vector<std::pair<std::string, KernelValue>> kernel;
  std::optional<CPUCount> host_physical_cpus;
  std::vector<ProfileEntry> registry;  // listed entries only, in listed order
  std::vector<std::pair<std::string, std::string>> device_facts;
  std::optional<HostUUID> host_uuid;
  // What a host machine's dump recorded of where each fact came from (fact_record.h's JSON
  // text), kept as it stands; replayed, it is the profile's own record.
  std::optional<std::string> sources;
};

// Reads profile JSON. On failure returns nullopt and sets *error to a message naming the
// member's path and the problem (or the line and column of a syntax error).
std::optional<Profile> ParseProfile(std::string_view text, std::string* error);

// The profile as JSON text (no trailing line end); ParseProfile of it gives the same profile.
std::string WriteProfile(const Profile& profile);

// Whether `path` is a well-formed plane-qualified path: "Plane:/" or "Plane:/a/b".
bool IsPlaneQualifiedPath(std::string_view path);
// The parent of a plane-qualified path, as the front part of `path`; nullopt for a plane root
// ("IOService:/").
std::optional<std::string_view> ParentPath(std::string_view path);

}  // namespace qo::machine

#endif
