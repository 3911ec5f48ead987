// SPDX-License-Identifier: MIT
// Bundles registered by identifier: a table published whole; lookups take no lock. A bundle
// once registered stays alive until exit, so a Get result stays valid after a replacement.
#include <optional>
#include <string>

#include "bundle/bundle_data.h"
#include "common/published_table.h"
#include "object/string_object.h"
#include "qo/bundle.h"
#include "qo/guarded.hpp"
#include "qo/setup_bundle.h"
#include "qo/string.h"

namespace qo::bundle {

const Bundle* MakeBundleForDirectory(const char* directory);

namespace {
common::PublishedTable<const Bundle*> gRegisteredBundles;
}  // namespace

}  // namespace qo::bundle

QoBundleRef QoBundleGetWithIdentifier(QoStringRef identifier) {
  if (!QoIsString(identifier)) return nullptr;
  return qo::Guarded<QoBundleRef>(nullptr, [&]() -> QoBundleRef {
    const auto* const* found = qo::bundle::gRegisteredBundles.Find(qo::object::TextOf(identifier));
    return found != nullptr ? *found : nullptr;
  });
}

bool QoSetupRegisterBundle(const char* identifier, const char* path) {
  if (identifier == nullptr) return false;
  return qo::Guarded(false, [&] {
    if (path == nullptr) {
      qo::bundle::gRegisteredBundles.Update(identifier, std::nullopt);
      return true;
    }
    const qo::bundle::Bundle* bundle = qo::bundle::MakeBundleForDirectory(path);
    if (bundle == nullptr) return false;  // made immortal, once per directory
    qo::bundle::gRegisteredBundles.Update(identifier, bundle);
    return true;
  });
}
