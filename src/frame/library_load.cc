// SPDX-License-Identifier: MIT
// Registers the library's own bundle when the library is loaded, from where it lies relative
// to the library file.
#include "frame/bundle.h"

namespace qvn::frame {
namespace {

__attribute__((constructor)) void RegisterOwnBundle() {
  QoBundleRegisterBesideObject(kQVNBundleIdentifier,
                               reinterpret_cast<const void*>(&RegisterOwnBundle),
                               QVN_BUNDLE_RELATIVE_PATH);
}

}  // namespace
}  // namespace qvn::frame
