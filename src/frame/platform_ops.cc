// SPDX-License-Identifier: MIT
#include "frame/platform_ops.h"

namespace qvn::frame {

// Passes each request to one platform call and adapts the result: returned objects are adopted
// into owning handles, and status codes become a bool, except that HostUUIDBytes hands its error
// number on. Nothing is kept between calls.
TypeRef RegistryCopyProperty(const char* path, QoStringRef key) {
  return Adopt(QoRegistryCopyPropertyAtPath(path, key));
}

TypeRef RegistrySearchProperty(const char* path, const char* plane, QoStringRef key) {
  return Adopt(QoRegistrySearchPropertyAtPath(path, plane, key));
}

Ref<QoDictionaryRef> RegistryCopyProperties(const char* path) {
  return Adopt(QoRegistryCopyPropertiesAtPath(path));
}

StringRef DeviceFactCopyAnswer(QoStringRef key) { return Adopt(QoDeviceFactCopyAnswer(key)); }

bool HostPhysicalCPUCount(uint32_t* count) {
  int32_t words[kQoHostBasicInfoCount] = {};
  // On failure the caller's count is left untouched.
  if (QoHostBasicInfo(words) != 0) return false;
  *count = static_cast<uint32_t>(words[kQoHostBasicInfoPhysicalCPUWord]);
  return true;
}

int HostUUIDBytes(uint8_t bytes[16]) { return QoHostUUIDBytes(bytes, 0, 0); }

StringRef MachineCopyFactSources() { return Adopt(QoMachineCopyFactSources()); }

bool SysctlByName(const char* name, void* buffer, size_t size) {
  // The call may change the length through its pointer. That length is not reported back, so a
  // caller that must find the end of a shorter value should zero its buffer first.
  size_t length = size;
  return qo_sysctlbyname(name, buffer, &length) == 0;
}

bool Sysctl(int top, int second, void* buffer, size_t size) {
  const int name[2] = {top, second};
  size_t length = size;
  return qo_sysctl(name, 2, buffer, &length) == 0;
}

}  // namespace qvn::frame
