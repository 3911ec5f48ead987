// SPDX-License-Identifier: MIT
// Registers the library's own bundle when the library is loaded, from where it lies relative
// to the library file: a bundle right beside the file (a library that carries its bundle, as
// in a Python wheel or a program's private folder), else the installed tree's place.
#include "frame/bundle.h"

#include <iterator>

namespace qvn::frame {
namespace {

constexpr const char* kCarriedBundle = "Quorvane.bundle";

__attribute__((constructor)) void RegisterOwnBundle() {
  const auto* address = reinterpret_cast<const void*>(&RegisterOwnBundle);
  const char* const places[] = {kCarriedBundle, QVN_BUNDLE_RELATIVE_PATH};
  QoBundleRegisterBesideObject(kQVNBundleIdentifier, address, places, std::size(places));
}

}  // namespace
}  // namespace qvn::frame
