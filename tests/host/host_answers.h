// SPDX-License-Identifier: MIT
// Everything the library asks the machine, gathered as text, so two machines can be compared.
#ifndef QVN_TESTS_HOST_HOST_ANSWERS_H
#define QVN_TESTS_HOST_HOST_ANSWERS_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "qo/qo.h"

namespace host_test {

inline std::string Describe(QoTypeRef value) {
  if (value == nullptr) return "none";
  if (QoIsString(value)) return "string:" + std::string(QoStringGetUTF8(value));
  if (QoIsData(value)) {
    std::string text = "data:";
    for (size_t i = 0; i < QoDataGetLength(value); ++i) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", QoDataGetBytePtr(value)[i]);
      text += pair;
    }
    return text;
  }
  if (QoIsNumber(value)) {
    int64_t number = 0;
    QoNumberGetInt64(value, &number);
    return "number:" + std::to_string(number);
  }
  if (QoIsBoolean(value)) return QoBooleanGetValue(value) ? "true" : "false";
  return "other";
}

// A registry property as text ("none" when absent); `plane` non-null searches.
inline std::string Property(const char* path, const char* key, const char* plane = nullptr) {
  QoRegistryEntryRef entry = QoRegistryEntryFromPath(path);
  if (entry == nullptr) return "no entry";
  QoStringRef key_string = QoStringCreateWithCString(key, kQoStringEncodingUTF8);
  QoTypeRef value = plane != nullptr ? QoRegistryEntrySearchProperty(entry, plane, key_string)
                                     : QoRegistryEntryCopyProperty(entry, key_string);
  std::string text = Describe(value);
  QoRelease(value);
  QoRelease(key_string);
  QoRegistryEntryRelease(entry);
  return text;
}

// A kernel variable read into a buffer of `width` bytes, as text.
inline std::string Kernel(const char* name, size_t width) {
  unsigned char buffer[1024];
  std::memset(buffer, 0, sizeof buffer);
  size_t length = width;
  int result;
  int top = 0, second = 0;
  if (std::sscanf(name, "%d.%d", &top, &second) == 2) {
    int levels[2] = {top, second};
    result = qo_sysctl(levels, 2, buffer, &length);
  } else {
    result = qo_sysctlbyname(name, buffer, &length);
  }
  if (result != 0) return "errno " + std::to_string(errno);
  if (width == 1024) return std::string(reinterpret_cast<char*>(buffer));
  uint64_t value = 0;
  std::memcpy(&value, buffer, width);  // little-endian build machines
  return std::to_string(value);
}

inline std::string Fact(const char* key) {
  QoStringRef key_string = QoStringCreateWithCString(key, kQoStringEncodingUTF8);
  QoStringRef answer = QoDeviceFactCopyAnswer(key_string);
  std::string text = answer == nullptr ? "none" : QoStringGetUTF8(answer);
  QoRelease(answer);
  QoRelease(key_string);
  return text;
}

inline std::string UUIDText() {
  uint8_t bytes[16];
  int error = QoHostUUIDBytes(bytes, 0, 0);
  if (error != 0) return "errno " + std::to_string(error);
  char text[40];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

// Every fact the library reads, one line each.
inline std::string AllAnswers() {
  std::string text;
  auto line = [&](const std::string& label, const std::string& value) {
    text += label + " = " + value + "\n";
  };
  line("6.2", Kernel("6.2", 1024));
  line("6.14", Kernel("6.14", 4));
  line("6.24", Kernel("6.24", 8));
  for (const char* name :
       {"hw.cpufamily", "hw.packages", "hw.logicalcpu", "machdep.cpu.core_count"}) {
    line(name, Kernel(name, 4));
  }
  for (const char* name : {"hw.cpufrequency", "hw.cpufrequency_max"}) line(name, Kernel(name, 8));
  int32_t words[12];
  int info = QoHostBasicInfo(words);
  line("host cpus", info == 0 ? std::to_string(words[6]) : "fails");
  line("cpu-type", Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"));
  line("processor-name", Property("IODeviceTree:/cpus/cpu0", "processor-name"));
  for (const char* key :
       {"dimm-speeds", "dimm-types", "slot-names", "reg", "ram-layout-architecture"}) {
    line(key, Property("IODeviceTree:/memory", key));
  }
  line("options", Property("IODeviceTree:/options", "DebugPlatformFeatureOverrideKey"));
  for (const char* key : {"platform-feature", "IOPlatformSerialNumber", "board-id"}) {
    line(key, Property("IOService:/", key));
  }
  line("chassis-type", Property("IODeviceTree:/efi/platform", "chassis-type", "IODeviceTree"));
  line("HWModelStr", Fact("HWModelStr"));
  line("marketing-name", Fact("marketing-name"));
  line("product-name", Fact("product-name"));
  line("uuid", UUIDText());
  return text;
}

}  // namespace host_test

#endif
