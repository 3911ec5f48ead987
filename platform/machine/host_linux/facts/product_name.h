// SPDX-License-Identifier: MIT
// The product as its maker names it, from the DMI identity.
#ifndef QO_MACHINE_HOST_LINUX_FACTS_PRODUCT_NAME_H
#define QO_MACHINE_HOST_LINUX_FACTS_PRODUCT_NAME_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/sources/host_files.h"

namespace qo::machine {

// The product as its maker names it: the tidied maker and the product name ("Dell Latitude
// E4310"), or the product version for makers that keep a type number in the product name
// ("Lenovo ThinkPad T480") and for a product name that is only a type number (the version,
// else the family, else the board that names it: "Lenovo G575"); where the product name is a
// placeholder, the board's maker and name; else the device-tree model; nullopt when none is stated.
std::optional<std::string> ReadMakersProductName(const HostFiles& files);
// The identity file that answer's product came from ("sys/class/dmi/id/product_version" where
// the product name is a type number); nullopt for none or the device tree's model.
std::optional<std::string> MakersProductNameSource(const HostFiles& files);

}  // namespace qo::machine

#endif
