// SPDX-License-Identifier: MIT
// udev names each memory device's SMBIOS type in words ("DDR4", "Flash", "Reserved"). Unlike
// the SMBIOS table it gives no array use per device, so the type alone tells memory that is
// not system memory.
#include "machine/host_linux/facts/udev_memory_type.h"

#include <strings.h>

#include "machine/host_linux/tables/udev_memory_types.h"

namespace qo::machine {
namespace {

bool Is(std::string_view text, std::string_view name) {
  return text.size() == name.size() && ::strncasecmp(text.data(), name.data(), name.size()) == 0;
}

}  // namespace

UdevMemoryType ClassifyUdevMemoryType(std::string_view text) {
  for (std::string_view kind : tables::kNonVolatile) {
    if (Is(text, kind)) return {false, {}};
  }
  for (std::string_view type : tables::kSystemTypes) {
    if (Is(text, type)) return {true, std::string(type)};
  }
  return {};
}

}  // namespace qo::machine
