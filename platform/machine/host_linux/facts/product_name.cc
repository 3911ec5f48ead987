// SPDX-License-Identifier: MIT
// The computer's name as its maker sells it ("Lenovo ThinkPad T480"), from the DMI identity:
// the maker's name tidied the way users know it, then the product.
#include <strings.h>

#include <cctype>
#include <string>
#include <string_view>

#include "machine/host_linux/facts/dmi_identity.h"
#include "machine/host_linux/facts/product_name.h"

namespace qo::machine {
namespace {

struct MakerName {
  std::string_view firmware;  // how the text begins in the firmware (letter case ignored)
  std::string_view tidy;      // how users call the maker
};

// The makers whose firmware text differs from their everyday name, or which firmware writes in
// capitals. A text matches when it begins with `firmware` followed by its end or a non-letter,
// so "HP" matches "HP" and "HP Inc." but not "HPE".
constexpr MakerName kMakerNames[] = {
    {"LENOVO", "Lenovo"},
    {"ASUSTeK", "ASUS"},
    {"ASUS", "ASUS"},
    {"Dell", "Dell"},
    {"Hewlett-Packard", "HP"},
    {"HP", "HP"},
    {"Supermicro", "Supermicro"},
    {"Super Micro", "Supermicro"},
    {"VMware", "VMware"},
    {"innotek", "Oracle"},  // VirtualBox's firmware still names the company that wrote it
    {"QEMU", "QEMU"},
    {"Microsoft", "Microsoft"},
    {"Acer", "Acer"},
    {"Gigabyte", "Gigabyte"},
    {"Micro-Star", "MSI"},
    {"FUJITSU", "Fujitsu"},
    {"TOSHIBA", "Toshiba"},
    {"Apple", "Apple"},
    {"Framework", "Framework"},
    {"Intel", "Intel"},
    {"Samsung", "Samsung"},
    {"Google", "Google"},
};

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size() || ::strncasecmp(text.data(), word.data(), word.size()) != 0) {
    return false;
  }
  return text.size() == word.size() || !std::isalpha(static_cast<unsigned char>(text[word.size()]));
}

// Makers that keep a machine-type number in the product name ("20L5CTO1WW") and the name
// users know in the product version ("ThinkPad T480").
bool NamesProductInVersion(std::string_view tidy_maker) { return tidy_maker == "Lenovo"; }

// "Maker Product", without repeating a maker the product already names.
std::string Join(const std::string& maker, const std::string& product) {
  if (maker.empty() || StartsWithWord(product, maker)) return product;
  return maker + " " + product;
}

}  // namespace

std::string TidyMakerName(std::string_view firmware_text) {
  for (const MakerName& maker : kMakerNames) {
    if (StartsWithWord(firmware_text, maker.firmware)) return std::string(maker.tidy);
  }
  return std::string(firmware_text);
}

std::optional<std::string> ReadMakersProductName(const HostFiles& files) {
  std::optional<std::string> product = ReadDmiText(files, "product_name");
  std::optional<std::string> board = ReadDmiText(files, "board_name");
  std::optional<std::string> board_maker = ReadDmiText(files, "board_vendor");
  if (product) {
    std::optional<std::string> maker = ReadDmiText(files, "sys_vendor");
    // A system named after its board (an integrator's or a maker's own) is the board maker's.
    if ((!maker || product == board) && board_maker) maker = board_maker;
    std::string tidy = maker ? TidyMakerName(*maker) : std::string();
    if (NamesProductInVersion(tidy)) {
      if (std::optional<std::string> version = ReadDmiText(files, "product_version")) {
        product = version;
      }
    }
    return Join(tidy, *product);
  }
  if (board) return Join(board_maker ? TidyMakerName(*board_maker) : std::string(), *board);
  // Boards described by a device tree carry their maker in the model ("Raspberry Pi 4 ...").
  return ReadDeviceTreeModel(files);
}

}  // namespace qo::machine
