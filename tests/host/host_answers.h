// SPDX-License-Identifier: MIT
// Everything the library asks the machine, gathered as text, so two machines can be compared.
#ifndef QVN_TESTS_HOST_HOST_ANSWERS_H
#define QVN_TESTS_HOST_HOST_ANSWERS_H

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/host_linux/fact_rows.h"
#include "qo/qo.h"

namespace host_test {

// Turns what a machine answers into lines of text, so that two machines can be compared as
// strings. AllAnswers walks the fact rows and sends each to Kernel, Property, Fact or UUIDText
// according to its kind, then adds a few fixed questions. Failures and missing values become words
// such as "none" or "errno 2" instead of stopping the walk, so they are compared as well. The type
// prefix written here keeps a string "5" and a number 5 apart.
inline std::string Describe(QoTypeRef value) {
  if (value == nullptr) return "none";
  if (QoIsString(value)) return "string:" + std::string(QoStringGetUTF8(value));
  if (QoIsData(value)) {
    std::string text = "data:";
    for (size_t i = 0; i < QoDataGetLength(value); ++i) {
      // Two hexadecimal digits and the closing NUL.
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
  // A missing entry reads differently from a missing property of an existing entry, which Describe
  // reports as "none".
  if (entry == nullptr) return "no entry";
  QoStringRef key_string = QoStringCreateWithCString(key, kQoStringEncodingUTF8);
  QoTypeRef value = plane != nullptr ? QoRegistryEntrySearchProperty(entry, plane, key_string)
                                     : QoRegistryEntryCopyProperty(entry, key_string);
  // The text is copied out before the releases, since the value's bytes may go with it.
  std::string text = Describe(value);
  QoRelease(value);
  QoRelease(key_string);
  QoRegistryEntryRelease(entry);
  return text;
}

// A kernel variable read into a buffer of `width` bytes, as text.
inline std::string Kernel(const char* name, size_t width) {
  unsigned char buffer[1024];
  // Zeroed so that a shorter text ends in a NUL, and so that no stale bytes are read when fewer
  // than width bytes are written.
  std::memset(buffer, 0, sizeof buffer);
  size_t length = width;
  int result;
  int top = 0, second = 0;
  // A name made of two numbers, such as 6.2, is asked for by its numeric levels; other names go
  // through the lookup by name.
  if (std::sscanf(name, "%d.%d", &top, &second) == 2) {
    int levels[2] = {top, second};
    result = qo_sysctl(levels, 2, buffer, &length);
  } else {
    result = qo_sysctlbyname(name, buffer, &length);
  }
  if (result != 0) return "errno " + std::to_string(errno);
  // A width of 1024 means text. Any other width is read as an integer and must be at most 8, the
  // size of value.
  if (width == 1024) return std::string(reinterpret_cast<char*>(buffer));
  uint64_t value = 0;
  // The zeroed upper bytes make narrower integers come out right: a width of 4 fills the low half
  // of value on a little-endian machine.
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
  // The error is the function's own return value here, not errno as in Kernel.
  if (error != 0) return "errno " + std::to_string(error);
  // The text takes 32 digits, 4 dashes and a NUL, 37 bytes in all.
  char text[40];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

// Every fact the host machine answers (one line a fact row), then what the library asks
// beyond the rows: the host's processor count, the properties reached by searching a plane,
// and ones the host never states.
inline std::string AllAnswers() {
  using qo::machine::FactKind;
  std::string text;
  auto line = [&](const std::string& label, const std::string& value) {
    text += label + " = " + value + "\n";
  };
  for (const qo::machine::FactRow& row : qo::machine::HostFactRows()) {
    const char* key = row.key.c_str();
    switch (row.kind) {
      // A row with width 0 holds text, which Kernel recognises by the width 1024.
      case FactKind::kKernel: line(row.key, Kernel(key, row.width == 0 ? 1024 : row.width)); break;
      case FactKind::kRegistry:
        line(row.entry + " " + row.key, Property(row.entry.c_str(), key));
        break;
      case FactKind::kDevice: line(row.key, Fact(key)); break;
      case FactKind::kHostUUID: line(row.key, UUIDText()); break;
    }
  }
  int32_t words[12];
  int info = QoHostBasicInfo(words);
  // The words are not initialised, so they are read only after a successful call.
  line("host cpus", info == 0 ? std::to_string(words[6]) : "fails");
  line("cpu-type searched", Property("IODeviceTree:/cpus", "cpu-type", "IODeviceTree"));
  line("chassis-type searched", Property("IODeviceTree:/efi", "chassis-type", "IODeviceTree"));
  line("ram-layout-architecture", Property("IODeviceTree:/memory", "ram-layout-architecture"));
  line("options", Property("IODeviceTree:/options", "DebugPlatformFeatureOverrideKey"));
  return text;
}

}  // namespace host_test

#endif
