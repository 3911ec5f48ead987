// SPDX-License-Identifier: MIT
// Helpers for the machine tests: loading profile text and reading kernel variables.
#ifndef QVN_TESTS_PLATFORM_MACHINE_TEST_SUPPORT_H
#define QVN_TESTS_PLATFORM_MACHINE_TEST_SUPPORT_H

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "qo/qo.h"

namespace machine_test {

// Loads `json`; returns "" on success, else the error message.
inline std::string LoadProfile(const std::string& json) {
  char error[512];
  std::memset(error, 'x', sizeof error);
  bool loaded = QoSetupUseMachineProfileText(json.data(), json.size(), error, sizeof error);
  return loaded ? std::string() : std::string(error);
}

struct KernelRead {
  int result = 0;
  int error = 0;
  std::vector<uint8_t> bytes;  // the buffer after the read
  size_t length = 0;           // *oldlen after the read
};

// Reads a variable by name ("hw.packages") or by numeric path ("6.24") into a buffer of
// `width` bytes filled with 0xEE beforehand.
inline KernelRead ReadKernel(const std::string& key, size_t width) {
  KernelRead read;
  read.bytes.assign(width, 0xEE);
  read.length = width;
  int top = 0, second = 0;
  char rest = 0;
  errno = 0;
  if (std::sscanf(key.c_str(), "%d.%d%c", &top, &second, &rest) == 2) {
    int name[2] = {top, second};
    read.result = qo_sysctl(name, 2, read.bytes.data(), &read.length);
  } else {
    read.result = qo_sysctlbyname(key.c_str(), read.bytes.data(), &read.length);
  }
  read.error = read.result == 0 ? 0 : errno;
  return read;
}

inline std::string DataHex(QoTypeRef value) {
  if (value == nullptr || !QoIsData(value)) return "<not data>";
  std::string text;
  const uint8_t* bytes = QoDataGetBytePtr(value);
  for (size_t i = 0; i < QoDataGetLength(value); ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

inline std::string StringText(QoTypeRef value) {
  if (value == nullptr || !QoIsString(value)) return "<not a string>";
  return std::string(QoStringGetUTF8(value), QoStringGetUTF8Length(value));
}

}  // namespace machine_test

#endif
