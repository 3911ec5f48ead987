// SPDX-License-Identifier: MIT
// The operating system: PRETTY_NAME of os-release and the kernel's release.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_OS_RELEASE_H
#define QO_MACHINE_HOST_LINUX_FACTS_OS_RELEASE_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// PRETTY_NAME of etc/os-release, else of usr/lib/os-release.
std::optional<std::string> ReadOSPrettyName(const HostFiles& files);
// The value of `key` in an os-release text, unquoted (shell quoting, backslash escapes).
std::optional<std::string> OSReleaseValue(std::string_view text, std::string_view key);
// proc/sys/kernel/osrelease ("6.1.0-18-amd64").
std::optional<std::string> ReadKernelRelease(const HostFiles& files);

}  // namespace qo::machine

#endif
