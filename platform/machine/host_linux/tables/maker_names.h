// SPDX-License-Identifier: MIT
// Makers' names the tidy rule cannot derive, and the legal and generic words it drops.
#ifndef QO_MACHINE_HOST_LINUX_TABLES_MAKER_NAMES_H
#define QO_MACHINE_HOST_LINUX_TABLES_MAKER_NAMES_H

#include <string_view>

namespace qo::machine::tables {

struct MakerName {
  std::string_view firmware;  // how the text begins in the firmware (letter case ignored)
  std::string_view tidy;      // how users call the maker
};

// Names no rule derives: another word, a contraction, a short name in capitals that is not an
// acronym. A text matches when it begins with `firmware` followed by its end or a non-letter,
// so "HP" matches "HP Inc." but not "HPE".
inline constexpr MakerName kMakerNames[] = {
    {"ASUSTeK", "ASUS"},       {"Hewlett-Packard", "HP"},
    {"Hewlett Packard", "HP"}, {"Super Micro", "Supermicro"},
    {"innotek", "Oracle"},  // VirtualBox's firmware still names the company that wrote it
    {"Micro-Star", "MSI"},     {"FUJITSU", "Fujitsu"},  // "FUJITSU CLIENT COMPUTING LIMITED"
    {"Samsung", "Samsung"},                             // "SAMSUNG ELECTRONICS CO., LTD."
    {"Intel", "Intel"},                                 // "Intel(R) Client Systems"
    {"Dell", "Dell"},                                   // "DELL"
    {"Acer", "Acer"},                                   // "ACER"
};

// Words of a company's legal form and the generic words makers put after their name, compared
// without case and without their dots and commas ("Co.," is "co", "Co.,Ltd." is "coltd").
inline constexpr std::string_view kLegalWords[] = {
    "inc",        "incorporated", "corporation",
    "corp",       "co",           "ltd",
    "limited",    "coltd",        "gmbh",
    "llc",        "ag",           "sa",
    "bv",         "plc",          "kk",
    "srl",        "computer",     "computers",
    "technology", "technologies", "international",
};

// The generic words PCI vendors' names carry after the maker's ("Matrox Electronics Systems
// Ltd.", "Realtek Semiconductor Co., Ltd."), dropped as the legal words are.
inline constexpr std::string_view kPCIGenericWords[] = {
    "electronics", "systems", "semiconductor", "semiconductors", "graphics",
};

}  // namespace qo::machine::tables

#endif
