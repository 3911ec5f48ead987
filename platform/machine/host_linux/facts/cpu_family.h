// SPDX-License-Identifier: MIT
// The processor family codes: one code a processor design.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_CPU_FAMILY_H
#define QO_MACHINE_HOST_LINUX_FACTS_CPU_FAMILY_H

#include <cstdint>
#include <string_view>

namespace qo::machine {

// The library's three reserved family codes; a host never states one of them (nor zero).
inline constexpr uint32_t kReservedFamilyCodes[] = {0xCEE41549u, 0x77C184AEu, 0xED76D8AAu};
// The code for a processor identified by `identity` ("x86 GenuineIntel 6 37"), mixed into 32
// bits and moved off the reserved codes.
uint32_t FamilyCode(std::string_view identity);
// `mixed`, or another code derived from it when it is reserved.
uint32_t UsableFamilyCode(uint32_t mixed);

}  // namespace qo::machine

#endif
