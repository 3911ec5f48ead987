// SPDX-License-Identifier: MIT
// Host basic information, device facts and the host UUID from the machine in use.
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "machine/machine_registry.h"
#include "object/string_object.h"
#include "qo/guarded.hpp"
#include "qo/machine.h"
#include "qo/sources_record.hpp"
#include "qo/string.h"

namespace {
// Kernel return codes of the host-information call.
constexpr int kKernInvalidArgument = 4;
// Also stands in for an error whose own number is 0.
constexpr int kKernFailure = 5;
}  // namespace

using namespace qo::machine;
using qo::Guarded;

extern "C" {

QO_EXPORT int QoHostBasicInfo(int32_t words[12]) {
  if (words == nullptr) return kKernInvalidArgument;
  return Guarded(kKernFailure, [&] {
    CPUCount count = CurrentMachine().HostPhysicalCPUs();
    if (const auto* error = std::get_if<ErrorNumber>(&count)) {
      // A return of 0 means success here, so an error numbered 0 must be turned into a failure
      // code. The caller's words are still untouched at this point.
      return error->number != 0 ? error->number : kKernFailure;
    }
    // The array parameter is really a pointer, so sizeof(words) would not give the buffer's size;
    // the count constant does.
    std::memset(words, 0, sizeof(int32_t) * kQoHostBasicInfoCount);
    // The one word with a value; the others stay zero.
    words[kQoHostBasicInfoPhysicalCPUWord] = std::get<int32_t>(count);
    return 0;
  });
}

QO_EXPORT QoStringRef QoDeviceFactCopyAnswer(QoStringRef key) {
  // A null key or an object that is not a string is turned away before TextOf reads it as a
  // string.
  if (key == nullptr || !QoIsString(key)) return nullptr;
  return Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    std::optional<std::string> answer =
        CurrentMachine().DeviceFact(std::string(qo::object::TextOf(key)));
    // Null means the machine has no such fact; a fact with empty text still goes on to become a
    // string.
    if (!answer) return nullptr;
    return qo::object::CreateStringFromUTF8(*answer);
  });
}

QO_EXPORT int QoHostUUIDBytes(uint8_t bytes[16], int64_t waitSeconds, int64_t waitNanoseconds) {
  // Every machine answers at once, so there is never anything to wait for.
  (void)waitSeconds;
  (void)waitNanoseconds;
  if (bytes == nullptr) return EINVAL;
  return Guarded(ENOMEM, [&] {
    HostUUID uuid = CurrentMachine().HostUUIDValue();
    if (const auto* error = std::get_if<ErrorNumber>(&uuid)) {
      // As in QoHostBasicInfo, an error numbered 0 must not pass for success; here ENOENT takes
      // its place.
      return error->number != 0 ? error->number : ENOENT;
    }
    const UUIDBytes& value = std::get<UUIDBytes>(uuid);
    // Written only on success, so after an error the caller's bytes are as they were.
    std::memcpy(bytes, value.data(), value.size());
    return 0;
  });
}

QO_EXPORT QoStringRef QoMachineCopyFactSources(void) {
  return Guarded<QoStringRef>(nullptr, [&]() -> QoStringRef {
    // The text is the JSON record of the machine's fact sources, passed on unchanged.
    return qo::object::CreateStringFromUTF8(CurrentMachine().DescribeSources());
  });
}

QO_EXPORT bool QoMachineIsThisComputer(void) {
  return Guarded(false, [] { return CurrentMachine().IsThisComputer(); });
}

}  // extern "C"

namespace {
// Made when the library is loaded: a first use guarded by the C++ runtime that another thread
// has begun when the process forks never ends in the child.
const qo::MachineSources kNoSources;
}  // namespace

const qo::MachineSources& qo::CurrentMachineSources() {
  try {
    return CurrentMachine().Sources();
  } catch (const std::exception&) {
    return kNoSources;
  }
}
