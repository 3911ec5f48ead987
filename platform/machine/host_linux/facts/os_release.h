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
// The file PRETTY_NAME is read from: the first of the two that can be read (a FIFO, a
// directory or a file past its cap cannot); nullopt for none.
std::optional<std::string> OSPrettyNameSource(const HostFiles& files);
// The value of `key` in an os-release text, unquoted (shell quoting, backslash escapes); of
// several assignments the last, as a shell sourcing the file takes; nullopt for an empty value,
// one holding a NUL or one not UTF-8.
std::optional<std::string> OSReleaseValue(std::string_view text, std::string_view key);
// proc/sys/kernel/osrelease ("6.1.0-18-amd64").
std::optional<std::string> ReadKernelRelease(const HostFiles& files);

}  // namespace qo::machine

#endif
