// SPDX-License-Identifier: MIT
// How the host tells what firmware texts mean: the placeholders firmware leaves in fields
// nobody filled in, makers' names as users know them, and product names that are only a
// maker's type number.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_FIRMWARE_NAMES_H
#define QO_MACHINE_HOST_LINUX_FACTS_FIRMWARE_NAMES_H

#include <string>
#include <string_view>

namespace qo::machine {

// Whether `text` (trimmed) is one of the texts firmware writes into an unset field ("To Be
// Filled By O.E.M.", "System Product Name", "Default string", "x.x"...), compared whole and
// without regard to case. One list for every field: system, board, version and maker.
bool IsFirmwarePlaceholder(std::string_view text);

// A maker's name as users know it: legal words dropped ("Dell Inc." is "Dell", "Gigabyte
// Technology Co., Ltd." is "Gigabyte"), shouting fixed ("LENOVO" is "Lenovo", "hp" is "HP"),
// and the few names no rule derives ("ASUSTeK COMPUTER INC." is "ASUS", "innotek GmbH" is
// "Oracle"). A text with nothing left after the tidy stays as written.
std::string TidyMakerName(std::string_view firmware_text);

// A PCI vendor's name as users know it: the names no rule derives, then legal and generic words
// dropped ("Matrox Electronics Systems Ltd." is "Matrox", "ASPEED Technology, Inc." is
// "ASPEED"), the letters as the maker writes them (PCI databases are not shouting firmware).
std::string TidyPCIMakerName(std::string_view vendor);

// Whether a product name is a type number rather than a name: digits only ("20081", "4810350").
bool IsTypeNumber(std::string_view product);

// Whether a product version names the product ("Lenovo G575", "ThinkPad T480") rather than
// being a revision ("04", "V1.0", "x.x"), a placeholder, or only the maker ("Lenovo", "Lenovo
// Product"); `tidy_maker` is the maker's tidied name.
bool VersionNamesProduct(std::string_view version, std::string_view tidy_maker);

}  // namespace qo::machine

#endif
