// Publishing the machine in use, and the set-up calls that choose it.
#include "machine/machine_registry.h"

#include <atomic>
#include <cstring>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "common/file.h"
#include "machine/host_linux/host_machine.h"
#include "machine/profile/profile.h"
#include "machine/profile/profile_machine.h"
#include "qo/setup.h"
#include "qo/string.h"

namespace qo::machine {
namespace {

std::atomic<const Machine*> g_current{nullptr};

// Replaced machines live here until exit. Never destroyed, so a thread still reading during
// exit is safe too.
struct Graveyard {
  std::mutex mutex;
  std::vector<std::unique_ptr<Machine>> machines;
};
Graveyard& TheGraveyard() {
  static Graveyard* graveyard = new Graveyard;
  return *graveyard;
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

}  // namespace

const Machine& DefaultHostMachine() {
  static const Machine* host = MakeHostMachine("/").release();
  return *host;
}

const Machine& CurrentMachine() {
  const Machine* machine = g_current.load(std::memory_order_acquire);
  return machine != nullptr ? *machine : DefaultHostMachine();
}

void PublishMachine(std::unique_ptr<Machine> machine) {
  Graveyard& graveyard = TheGraveyard();
  std::lock_guard<std::mutex> lock(graveyard.mutex);
  graveyard.machines.push_back(std::move(machine));
  g_current.store(graveyard.machines.back().get(), std::memory_order_release);
}

}  // namespace qo::machine

using qo::machine::CurrentMachine;

extern "C" {

QO_EXPORT bool QoSetupUseMachineProfileFile(const char* path, char* error, size_t errorSize) {
  try {
    if (path == nullptr) {
      qo::machine::WriteError("no profile file named", error, errorSize);
      return false;
    }
    int error_number = 0;
    std::optional<std::string> text =
        qo::common::ReadFile(path, kQoFileMachineProfile, &error_number);
    if (!text) {
      qo::machine::WriteError(std::string(path) + ": cannot read: " + std::strerror(error_number),
                              error, errorSize);
      return false;
    }
    return qo::machine::UseProfileText(*text, std::string(path) + ": ", error, errorSize);
  } catch (...) {
    qo::machine::WriteError("out of memory", error, errorSize);
    return false;
  }
}

QO_EXPORT bool QoSetupUseMachineProfileText(const char* json, size_t length, char* error,
                                            size_t errorSize) {
  try {
    if (json == nullptr && length != 0) {
      qo::machine::WriteError("no profile text", error, errorSize);
      return false;
    }
    std::string_view text = json == nullptr ? std::string_view() : std::string_view(json, length);
    return qo::machine::UseProfileText(text, "", error, errorSize);
  } catch (...) {
    qo::machine::WriteError("out of memory", error, errorSize);
    return false;
  }
}

QO_EXPORT void QoSetupUseHostMachine(const char* root) {
  try {
    std::string chosen = root == nullptr || *root == '\0' ? "/" : root;
    if (chosen == "/") {
      // The real system's host is made once and re-published, not made anew each time.
      qo::machine::CurrentMachine();  // makes sure the default exists
      qo::machine::g_current.store(&qo::machine::DefaultHostMachine(), std::memory_order_release);
      return;
    }
    qo::machine::PublishMachine(qo::machine::MakeHostMachine(chosen));
  } catch (...) {
    // Out of memory: the machine in use stays as it was.
  }
}

QO_EXPORT QoStringRef QoSetupCopyMachineProfile(void) {
  try {
    std::string text = CurrentMachine().DescribeAsProfile();
    return QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                   kQoStringEncodingUTF8);
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
