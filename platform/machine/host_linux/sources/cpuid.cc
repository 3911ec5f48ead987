// SPDX-License-Identifier: MIT
#include "machine/host_linux/sources/cpuid.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "common/text.h"

namespace qo::machine {
namespace {

std::optional<std::string> BrandFromCPUID() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) == 0 || eax < 0x80000004u) {
    return std::nullopt;
  }
  char brand[49] = {0};
  for (unsigned leaf = 0; leaf < 3; ++leaf) {
    unsigned words[4] = {0, 0, 0, 0};
    // The range was checked above; each leaf asked once (in a virtual machine every CPUID
    // instruction is a trip to the hypervisor).
    __cpuid(0x80000002u + leaf, words[0], words[1], words[2], words[3]);
    std::memcpy(brand + leaf * 16, words, 16);
  }
  std::string text(common::Trim(brand));
  if (text.empty() || !common::IsASCII(text)) return std::nullopt;
  return text;
#else
  return std::nullopt;
#endif
}

// "GenuineIntel 6 37": the vendor, then family and model as the kernel computes them.
std::optional<std::string> SignatureFromCPUID() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0 || eax < 1) return std::nullopt;
  char vendor[13] = {0};
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  __cpuid(1, eax, ebx, ecx, edx);
  unsigned family = (eax >> 8) & 0xF;
  unsigned model = (eax >> 4) & 0xF;
  if (family == 0xF) family += (eax >> 20) & 0xFF;
  if (family >= 6) model |= ((eax >> 16) & 0xF) << 4;
  if (!common::IsASCII(vendor)) return std::nullopt;
  return std::string(vendor) + " " + std::to_string(family) + " " + std::to_string(model);
#else
  return std::nullopt;
#endif
}

std::optional<uint64_t> BaseHzFromCPUID() {
#if defined(__x86_64__) || defined(__i386__)
  if (static_cast<unsigned>(__get_cpuid_max(0, nullptr)) < 0x16u) return std::nullopt;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0x16u, eax, ebx, ecx, edx);
  unsigned mhz = eax & 0xFFFFu;
  if (mhz == 0) return std::nullopt;
  return uint64_t{mhz} * 1000000;
#else
  return std::nullopt;
#endif
}

std::optional<std::string> HypervisorSignatureFromCPUID() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & (1u << 31)) == 0) return std::nullopt;
  __cpuid(0x40000000u, eax, ebx, ecx, edx);
  char signature[12];
  std::memcpy(signature, &ebx, 4);
  std::memcpy(signature + 4, &ecx, 4);
  std::memcpy(signature + 8, &edx, 4);
  return std::string(signature, sizeof signature);
#else
  return std::nullopt;
#endif
}

}  // namespace

std::optional<std::string> ReadCPUIDBrand(const HostFiles& files) {
  if (!files.IsRealSystem()) return std::nullopt;
  return BrandFromCPUID();
}

std::optional<uint64_t> ReadCPUIDBaseHz(const HostFiles& files) {
  if (!files.IsRealSystem()) return std::nullopt;
  return BaseHzFromCPUID();
}

std::optional<std::string> ReadCPUIDSignature(const HostFiles& files) {
  if (!files.IsRealSystem()) return std::nullopt;
  return SignatureFromCPUID();
}

std::optional<std::string> ReadCPUIDHypervisorSignature(const HostFiles& files) {
  if (!files.IsRealSystem()) return std::nullopt;
  return HypervisorSignatureFromCPUID();
}

}  // namespace qo::machine
