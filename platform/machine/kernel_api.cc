// SPDX-License-Identifier: MIT
// Kernel variables: a value of the machine written into the caller's buffer the way the
// kernel would, integers in the buffer's width and the machine's byte order.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "machine/machine_registry.h"
#include "qo/guarded.hpp"
#include "qo/machine.h"

namespace qo::machine {
namespace {

constexpr unsigned kMaxNameLevels = 12;

template <class Unsigned>
void Store(uint64_t bits, void* buffer) {
  Unsigned narrow = static_cast<Unsigned>(bits);
  std::memcpy(buffer, &narrow, sizeof narrow);
}

bool FitsWidth(const Integer& value, size_t width) {
  if (width >= 8) return true;
  unsigned bits = static_cast<unsigned>(width * 8);
  if (!value.negative) return value.bits <= (uint64_t{1} << bits) - 1;
  return value.AsSigned() >= -(int64_t{1} << (bits - 1));
}

int WriteInteger(const Integer& value, void* buffer, size_t* length) {
  if (buffer == nullptr) {
    *length = 8;
    return 0;
  }
  size_t width = *length;
  if (width > 8) width = 8;  // the variable's own width; the buffer has room to spare
  if (width == 0) return ENOMEM;
  if (width != 1 && width != 2 && width != 4 && width != 8) return EINVAL;
  if (!FitsWidth(value, width)) return ENOMEM;
  switch (width) {
    case 1: Store<uint8_t>(value.bits, buffer); break;
    case 2: Store<uint16_t>(value.bits, buffer); break;
    case 4: Store<uint32_t>(value.bits, buffer); break;
    default: Store<uint64_t>(value.bits, buffer); break;
  }
  *length = width;
  return 0;
}

int WriteBytes(const void* bytes, size_t count, void* buffer, size_t* length) {
  if (buffer != nullptr) {
    if (*length < count) return ENOMEM;
    if (count != 0) std::memcpy(buffer, bytes, count);
  }
  *length = count;
  return 0;
}

}  // namespace

int WriteKernelValue(const KernelValue& value, void* buffer, size_t* length) {
  if (const auto* integer = std::get_if<Integer>(&value)) {
    return WriteInteger(*integer, buffer, length);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return WriteBytes(text->c_str(), text->size() + 1, buffer, length);
  }
  if (const auto* bytes = std::get_if<Bytes>(&value)) {
    return WriteBytes(bytes->data(), bytes->size(), buffer, length);
  }
  return std::get<ErrorNumber>(value).number;
}

int Machine::WriteKernel(std::string_view key, void* buffer, size_t* length) const {
  return WriteKernelValue(Kernel(key), buffer, length);
}

namespace {

int Read(std::string_view key, void* buffer, size_t* length) {
  if (length == nullptr) return EINVAL;
  return CurrentMachine().WriteKernel(key, buffer, length);
}

// Names made only of numeric levels ("6.24") are reached through qo_sysctl.
bool IsNumericPath(const char* name) {
  if (*name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if ((*c < '0' || *c > '9') && *c != '.') return false;
  }
  return true;
}

int Finish(int error) {
  if (error == 0) return 0;
  errno = error;
  return -1;
}

}  // namespace
}  // namespace qo::machine

using namespace qo::machine;
using qo::Guarded;

extern "C" {

QO_EXPORT int qo_sysctl(const int* name, unsigned int namelen, void* oldp, size_t* oldlen) {
  if (name == nullptr || namelen == 0 || namelen > kMaxNameLevels) return Finish(EINVAL);
  return Finish(Guarded(ENOMEM, [&] {
    // "6.24": each level in decimal, dot-separated, written in place.
    std::array<char, kMaxNameLevels * 12> key;
    char* end = key.data();
    for (unsigned level = 0; level < namelen; ++level) {
      if (level != 0) *end++ = '.';
      end = std::to_chars(end, key.data() + key.size(), name[level]).ptr;
    }
    return Read(std::string_view(key.data(), static_cast<size_t>(end - key.data())), oldp, oldlen);
  }));
}

QO_EXPORT int qo_sysctlbyname(const char* name, void* oldp, size_t* oldlen) {
  if (name == nullptr) return Finish(EINVAL);
  if (IsNumericPath(name)) return Finish(ENOENT);
  return Finish(Guarded(ENOMEM, [&] { return Read(name, oldp, oldlen); }));
}

}  // extern "C"
