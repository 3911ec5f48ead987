// SPDX-License-Identifier: MIT
// Product names that are a maker's type number ("20081"), and the product versions that can
// stand in for them because they name the product ("Lenovo G575").
#include <strings.h>

#include <algorithm>
#include <cctype>

#include "machine/host_linux/facts/firmware_names.h"

namespace qo::machine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "04", "1.02", "V1.0", "Rev 1.0", "Version 2": a revision, not a name.
bool IsRevision(std::string_view text) {
  for (std::string_view prefix : {"revision", "version", "rev", "ver", "v"}) {
    if (text.size() > prefix.size() &&
        ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0) {
      text.remove_prefix(prefix.size());
      break;
    }
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '.')) text.remove_prefix(1);
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsDigit(c) || c == '.' || c == 'x' || c == 'X'; });
}

// The version less the maker's name at its start and the generic words "Product" and
// "Products": what it says beyond "this is the maker's".
std::string_view BeyondTheMaker(std::string_view version, std::string_view tidy_maker) {
  if (!tidy_maker.empty() && version.size() >= tidy_maker.size() &&
      EqualsNoCase(version.substr(0, tidy_maker.size()), tidy_maker) &&
      (version.size() == tidy_maker.size() || version[tidy_maker.size()] == ' ')) {
    version.remove_prefix(tidy_maker.size());
  }
  while (!version.empty() && version.front() == ' ') version.remove_prefix(1);
  for (std::string_view generic : {"Products", "Product"}) {
    if (EqualsNoCase(version, generic)) return {};
  }
  return version;
}

}  // namespace

bool IsTypeNumber(std::string_view product) {
  return !product.empty() && std::all_of(product.begin(), product.end(), IsDigit);
}

bool VersionNamesProduct(std::string_view version, std::string_view tidy_maker) {
  if (IsFirmwarePlaceholder(version) || IsRevision(version)) return false;
  std::string_view rest = BeyondTheMaker(version, tidy_maker);
  if (rest.empty() || IsFirmwarePlaceholder(rest)) return false;
  return std::any_of(rest.begin(), rest.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace qo::machine
