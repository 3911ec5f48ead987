// SPDX-License-Identifier: MIT
// Publishing the machine in use, and the set-up calls that choose it.
#include "machine/machine_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/file.h"
#include "common/setup_generation.h"
#include "machine/host_linux/host_machine.h"
#include "machine/host_linux/sources/smbios.h"
#include "machine/profile/profile.h"
#include "machine/profile/profile_machine.h"
#include "object/string_object.h"
#include "qo/call_section.hpp"
#include "qo/guarded.hpp"
#include "qo/published.hpp"
#include "qo/setup_machine.h"
#include "qo/string.h"

namespace qo::machine {
namespace {

// The machine chosen by a set-up call; none: the host at "/". A replaced one is freed once no
// call can hold it; registry entries keep their own share.
using SharedMachine = std::shared_ptr<const Machine>;
Published<SharedMachine> gChosen;

const SharedMachine& DefaultHost() {
  static Published<SharedMachine> host;
  return *host.GetOrPublish(
      [] { return std::make_unique<const SharedMachine>(MakeHostMachine("/")); });
}

const SharedMachine& Chosen() {
  const SharedMachine* chosen = gChosen.Get();
  return chosen != nullptr ? *chosen : DefaultHost();
}

// Outside a call, the machine in use; inside, the first read of the call takes it for the rest
// of the call.
[[gnu::noinline]] const SharedMachine& Take(const void** taken) {
  const SharedMachine& chosen = Chosen();
  if (taken != nullptr) *taken = &chosen;
  return chosen;
}

const SharedMachine& Current() {
  const void** taken = CallSection::Taken();
  if (taken == nullptr || *taken == nullptr) return Take(taken);
  return *static_cast<const SharedMachine*>(*taken);
}

// Writes `message` NUL-terminated into error, cut at a character boundary to fit.
void WriteError(const std::string& message, char* error, size_t error_size) {
  if (error == nullptr || error_size == 0) return;
  size_t length = std::min(message.size(), error_size - 1);
  if (length < message.size()) {
    while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(error, message.data(), length);
  error[length] = '\0';
}

bool UseProfileText(std::string_view text, const std::string& prefix, char* error,
                    size_t error_size) {
  std::string message;
  std::optional<Profile> profile = ParseProfile(text, &message);
  if (!profile) {
    WriteError(prefix + message, error, error_size);
    return false;
  }
  PublishMachine(std::make_unique<ProfileMachine>(std::move(*profile)));
  WriteError("", error, error_size);
  return true;
}

// Why a profile could not be read, from the reader's error number.
std::string ReadFailure(int error_number) {
  if (error_number == EINVAL) return "cannot read: not a regular file";
  return std::string("cannot read: ") + std::strerror(error_number);
}

// A profile load whose body threw (out of memory, mostly) fails with that message.
template <class Body>
bool GuardedLoad(char* error, size_t error_size, Body body) {
  std::optional<bool> loaded = qo::Guarded<std::optional<bool>>(std::nullopt, body);
  if (!loaded) WriteError("out of memory", error, error_size);
  return loaded.value_or(false);
}

// A message naming `root` when it is not a directory that can be read.
std::optional<std::string> UnreadableRoot(const std::string& root) {
  common::FileHandle directory(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.IsOpen()) return root + ": cannot read the directory: " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace

const Machine& DefaultHostMachine() { return *DefaultHost(); }

const Machine& CurrentMachine() { return *Current(); }

std::shared_ptr<const Machine> CurrentMachineShared() { return Current(); }

void PublishMachine(std::unique_ptr<const Machine> machine) {
  gChosen.Publish(machine ? std::make_unique<const SharedMachine>(std::move(machine)) : nullptr);
  common::AdvanceSetupGeneration();
}

}  // namespace qo::machine

using qo::machine::CurrentMachine;

extern "C" {

QO_EXPORT bool QoSetupUseMachineProfileFile(const char* path, char* error, size_t errorSize) {
  return qo::machine::GuardedLoad(error, errorSize, [&] {
    if (path == nullptr) {
      qo::machine::WriteError("no profile file named", error, errorSize);
      return false;
    }
    int error_number = 0;
    std::optional<std::string> text =
        qo::common::ReadFile(path, kQoFileMachineProfile, &error_number);
    if (!text) {
      qo::machine::WriteError(std::string(path) + ": " + qo::machine::ReadFailure(error_number),
                              error, errorSize);
      return false;
    }
    return qo::machine::UseProfileText(*text, std::string(path) + ": ", error, errorSize);
  });
}

QO_EXPORT bool QoSetupUseMachineProfileStream(int fd, char* error, size_t errorSize) {
  return qo::machine::GuardedLoad(error, errorSize, [&] {
    const std::string name =
        fd == STDIN_FILENO ? "standard input" : "descriptor " + std::to_string(fd);
    int error_number = 0;
    std::optional<std::string> text = qo::common::ReadDescriptorToEnd(
        fd, qo::common::FileCap(kQoFileMachineProfile), &error_number);
    if (!text) {
      qo::machine::WriteError(name + ": " + qo::machine::ReadFailure(error_number), error,
                              errorSize);
      return false;
    }
    return qo::machine::UseProfileText(*text, name + ": ", error, errorSize);
  });
}

QO_EXPORT bool QoSetupUseMachineProfileText(const char* json, size_t length, char* error,
                                            size_t errorSize) {
  return qo::machine::GuardedLoad(error, errorSize, [&] {
    if (json == nullptr && length != 0) {
      qo::machine::WriteError("no profile text", error, errorSize);
      return false;
    }
    std::string_view text = json == nullptr ? std::string_view() : std::string_view(json, length);
    return qo::machine::UseProfileText(text, "", error, errorSize);
  });
}

QO_EXPORT void QoSetupUseHostMachine(const char* root) {
  qo::GuardedVoid([&] {
    // A host machine made anew reads its firmware facts again.
    qo::machine::PublishMachine(
        qo::machine::MakeHostMachine(root == nullptr || *root == '\0' ? "/" : root));
  });
}

QO_EXPORT bool QoSetupUseHostMachineAt(const char* root, const char* smbiosDumpPath, char* error,
                                       size_t errorSize) {
  return qo::machine::GuardedLoad(error, errorSize, [&] {
    std::string chosen = root == nullptr || *root == '\0' ? "/" : root;
    if (std::optional<std::string> problem = qo::machine::UnreadableRoot(chosen)) {
      qo::machine::WriteError(*problem, error, errorSize);
      return false;
    }
    std::optional<std::string> table;
    if (smbiosDumpPath != nullptr) {
      std::string problem;
      table = qo::machine::ReadSmbiosDumpFile(smbiosDumpPath, &problem);
      if (!table) {
        qo::machine::WriteError(problem, error, errorSize);
        return false;
      }
    }
    qo::machine::PublishMachine(qo::machine::MakeHostMachine(chosen, std::move(table)));
    qo::machine::WriteError("", error, errorSize);
    return true;
  });
}

QO_EXPORT QoStringRef QoSetupCopyMachineProfile(void) {
  return qo::Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    return qo::object::CreateStringFromUTF8(CurrentMachine().DescribeAsProfile());
  });
}

}  // extern "C"
