// SPDX-License-Identifier: MIT
// Reading device-tree nodes: their folder, their string properties, a name from "compatible".
#ifndef QO_MACHINE_HOST_LINUX_FACTS_DEVICE_TREE_H
#define QO_MACHINE_HOST_LINUX_FACTS_DEVICE_TREE_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// The tree's root folder with a trailing slash: proc/device-tree/, else
// sys/firmware/devicetree/base/.
std::string DeviceTreeBase(const HostFiles& files);
// A property's first string (the bytes before the first zero byte); nullopt when unreadable,
// empty or not UTF-8.
std::optional<std::string> DeviceTreeString(const HostFiles& files, const std::string& path);
// "tiv,tivra-g7" is "Tiv Tivra G7": the maker and the model, each word capitalized.
std::string NameFromCompatible(std::string_view compatible);

}  // namespace qo::machine

#endif
