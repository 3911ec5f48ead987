// SPDX-License-Identifier: MIT
// The platform operations the library reads its facts through. Each registry operation reads
// the entry at a path in one platform call (no entry is opened); results are owned by the
// caller.
#ifndef QVN_FRAME_PLATFORM_OPS_H
#define QVN_FRAME_PLATFORM_OPS_H

#include <cstddef>
#include <cstdint>

#include "frame/ref.h"

namespace qvn::frame {

TypeRef RegistryCopyProperty(const char* path, QoStringRef key);
TypeRef RegistrySearchProperty(const char* path, const char* plane, QoStringRef key);
Ref<QoDictionaryRef> RegistryCopyProperties(const char* path);

StringRef DeviceFactCopyAnswer(QoStringRef key);

// The physical-processor count of the kernel's host basic information; false on failure.
bool HostPhysicalCPUCount(uint32_t* count);

// 0 with the 16 bytes filled, else the platform error number. Asked without waiting.
int HostUUIDBytes(uint8_t bytes[16]);

// Where each of the machine's facts came from, as JSON text.
StringRef MachineCopyFactSources();

// Kernel variables into a buffer of `size` bytes; true when the read succeeded.
bool SysctlByName(const char* name, void* buffer, size_t size);
bool Sysctl(int top, int second, void* buffer, size_t size);

// The hardware group's kernel variable `which` (kQoHardware...) as a number; 0 when it cannot
// be read.
template <class Number>
Number HardwareNumber(int which) {
  Number value = 0;
  if (!Sysctl(kQoCtlHardware, which, &value, sizeof value)) return 0;
  return value;
}

}  // namespace qvn::frame

#endif
