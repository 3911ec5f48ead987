// SPDX-License-Identifier: MIT
// How many terminal columns a UTF-8 text takes: wide (East Asian) characters take two, combining
// marks and format characters none, everything else one.
#ifndef QVN_SUMMARY_DISPLAY_WIDTH_H
#define QVN_SUMMARY_DISPLAY_WIDTH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvn::summary {

size_t DisplayWidth(std::string_view utf8);

// The columns one code point takes by its Unicode properties: none for marks, format and
// control characters, two for wide and full-width ones, one for the rest.
size_t ColumnsByProperties(int32_t code_point);

// `text` followed by spaces up to `columns` columns (nothing added when it is as wide already).
std::string PadToWidth(const std::string& text, size_t columns);

}  // namespace qvn::summary

#endif
