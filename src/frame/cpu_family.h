// SPDX-License-Identifier: MIT
// The processor family the kernel reports in "hw.cpufamily", and the three special families
// whose machines count processors by the host basic information and state no module speed.
#ifndef QVN_FRAME_CPU_FAMILY_H
#define QVN_FRAME_CPU_FAMILY_H

#include <array>
#include <cstdint>
#include <optional>

namespace qvn::frame {

inline constexpr std::array<uint32_t, 3> kSpecialCPUFamilies = {0xCEE41549u, 0x77C184AEu,
                                                                0xED76D8AAu};

// "hw.cpufamily", or nothing when it cannot be read.
std::optional<uint32_t> ReadCPUFamily();

bool IsSpecialCPUFamily(uint32_t family);

}  // namespace qvn::frame

#endif
