// SPDX-License-Identifier: MIT
// The texts firmware leaves in identity fields nobody filled in. They identify nothing: a
// placeholder is never shown and never taken for a maker.
#include <strings.h>

#include "machine/host_linux/facts/firmware_names.h"
#include "machine/host_linux/tables/firmware_placeholders.h"

namespace qo::machine {

bool IsFirmwarePlaceholder(std::string_view text) {
  if (text.empty()) return true;
  for (std::string_view placeholder : tables::kPlaceholders) {
    if (text.size() == placeholder.size() &&
        ::strncasecmp(text.data(), placeholder.data(), text.size()) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace qo::machine
