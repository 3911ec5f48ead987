// SPDX-License-Identifier: MIT
// The computer's name as its maker sells it ("Lenovo ThinkPad T480"), from the DMI identity:
// the maker's name tidied the way users know it, then the product; a type number gives way
// to the version, family or board that names the product.
#include <string>
#include <string_view>

#include "common/text.h"
#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/firmware_names.h"
#include "machine/host_linux/facts/product_name.h"
#include "machine/host_linux/tables/firmware_files.h"

namespace qo::machine {
namespace {

// Makers that keep a machine-type number in the product name ("20L5CTO1WW") and the name
// users know in the product version ("ThinkPad T480").
bool NamesProductInVersion(std::string_view tidy_maker) { return tidy_maker == "Lenovo"; }

struct ProductName {
  std::string name;
  std::string_view source;  // the identity file the product's name came from
};

// The name for a product whose product name is a type number: the version where it names the
// product, else the family, else the board's name; nullopt when none of them is a name.
std::optional<ProductName> NameForTypeNumber(const HostFiles& files, const std::string& tidy_maker,
                                             const std::string& product,
                                             const std::optional<std::string>& board) {
  std::optional<std::string> version = ReadDmiText(files, "product_version");
  if (version && VersionNamesProduct(*version, tidy_maker)) {
    return ProductName{*version, firmware::kProductVersion.path};
  }
  std::optional<std::string> family = ReadDmiText(files, "product_family");
  if (family && VersionNamesProduct(*family, tidy_maker)) {
    return ProductName{*family, firmware::kProductFamily.path};
  }
  if (board && *board != product && !IsTypeNumber(*board)) {
    return ProductName{*board, firmware::kBoardName.path};
  }
  return std::nullopt;
}

// "Maker Product", without repeating a maker the product already names.
std::string Join(const std::string& maker, const std::string& product) {
  if (maker.empty() || common::StartsWithWord(product, maker)) return product;
  return maker + " " + product;
}

// The name and the identity file it came from; the device tree's model has no file of the
// set (its folder is chosen by the reader), so it names none.
std::optional<ProductName> MakersProductName(const HostFiles& files) {
  std::optional<std::string> product = ReadDmiText(files, "product_name");
  std::optional<std::string> board = ReadDmiText(files, "board_name");
  std::optional<std::string> board_maker = ReadDmiText(files, "board_vendor");
  if (product) {
    std::optional<std::string> maker = ReadDmiText(files, "sys_vendor");
    // A system named after its board (an integrator's or a maker's own) is the board maker's.
    if ((!maker || product == board) && board_maker) maker = board_maker;
    std::string tidy = maker ? TidyMakerName(*maker) : std::string();
    ProductName named{*product, firmware::kProductName.path};
    if (NamesProductInVersion(tidy) || IsTypeNumber(*product)) {
      if (std::optional<ProductName> name = NameForTypeNumber(files, tidy, *product, board)) {
        named = *name;
      }
    }
    named.name = Join(tidy, named.name);
    return named;
  }
  if (board) {
    return ProductName{Join(board_maker ? TidyMakerName(*board_maker) : std::string(), *board),
                       firmware::kBoardName.path};
  }
  // Boards described by a device tree carry their maker in the model ("Raspberry Pi 4 ...").
  if (std::optional<std::string> model = ReadDeviceTreeModel(files)) {
    return ProductName{*model, ""};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadMakersProductName(const HostFiles& files) {
  std::optional<ProductName> named = MakersProductName(files);
  if (!named) return std::nullopt;
  return named->name;
}

std::optional<std::string> MakersProductNameSource(const HostFiles& files) {
  std::optional<ProductName> named = MakersProductName(files);
  if (!named || named->source.empty()) return std::nullopt;
  return std::string(named->source);
}

}  // namespace qo::machine
