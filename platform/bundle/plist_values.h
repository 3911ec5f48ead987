// SPDX-License-Identifier: MIT
// The texts of property-list scalars, checked and converted.
#ifndef QO_BUNDLE_PLIST_VALUES_H
#define QO_BUNDLE_PLIST_VALUES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qo::bundle {

// Decimal with an optional sign, or hexadecimal after 0x; must fit in int64. Blanks around it
// are allowed.
std::optional<int64_t> ParseInteger(std::string_view text);
// A decimal floating-point number (also inf, infinity, nan), read the same in every locale.
std::optional<double> ParseReal(std::string_view text);
// Base64; white space anywhere; padding may be left out; anything else is an error.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace qo::bundle

#endif
