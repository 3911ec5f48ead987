// SPDX-License-Identifier: MIT
// Processor family codes. Linux has none, so the host makes one from what identifies the
// processor's design: the x86 vendor, family and model, the Arm implementer and part codes,
// or the architecture alone. Equal designs get equal codes on every machine.
#include <algorithm>

#include "machine/host_linux/facts/cpu_family.h"

namespace qo::machine {
namespace {

// The finishing step of MurmurHash3: every input bit reaches every output bit.
uint32_t Finish(uint32_t hash) {
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  hash ^= hash >> 16;
  return hash;
}

bool IsReserved(uint32_t code) {
  return code == 0 || std::find(std::begin(kReservedFamilyCodes), std::end(kReservedFamilyCodes),
                                code) != std::end(kReservedFamilyCodes);
}

}  // namespace

uint32_t UsableFamilyCode(uint32_t mixed) {
  while (IsReserved(mixed)) mixed = Finish(mixed ^ 0x9E3779B9u);
  return mixed;
}

uint32_t FamilyCode(std::string_view identity) {
  uint32_t hash = 0x811C9DC5u;  // FNV-1a over the text, then finished
  for (unsigned char c : identity) hash = (hash ^ c) * 0x01000193u;
  return UsableFamilyCode(Finish(hash));
}

}  // namespace qo::machine
