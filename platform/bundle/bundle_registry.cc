// SPDX-License-Identifier: MIT
// Bundles registered by identifier: a table published whole; lookups take no lock. A bundle
// once registered stays alive until exit, so a Get result stays valid after a replacement.
#include <optional>
#include <string>

#include "bundle/bundle_data.h"
#include "common/published_table.h"
#include "common/setup_generation.h"
#include "object/string_object.h"
#include "qo/bundle.h"
#include "qo/guarded.hpp"
#include "qo/setup_bundle.h"
#include "qo/string.h"

namespace qo::bundle {

const Bundle* MakeBundleForDirectory(const char* directory);

namespace {
common::PublishedTable<const Bundle*> gRegisteredBundles;

// The last lookup by a constant identifier on this thread (a library asks for its own bundle
// on every call), good until the next set-up call. Bundles once registered are immortal, so
// the one remembered stays valid even after it is replaced.
struct FoundBundle {
  uint64_t generation = 0;
  QoStringRef identifier = nullptr;
  QoBundleRef bundle = nullptr;
};
constinit thread_local FoundBundle tLastFound;

// The bundle registered under `identifier` (nullptr: none); `answered` is false when the
// lookup itself failed, which is not remembered.
QoBundleRef FindRegistered(QoStringRef identifier, bool* answered = nullptr) {
  return qo::Guarded<QoBundleRef>(nullptr, [&]() -> QoBundleRef {
    const auto* const* found = gRegisteredBundles.Find(object::TextOf(identifier));
    if (answered != nullptr) *answered = true;
    return found != nullptr ? *found : nullptr;
  });
}

}  // namespace

}  // namespace qo::bundle

QoBundleRef QoBundleGetWithIdentifier(QoStringRef identifier) {
  if (!QoIsString(identifier)) return nullptr;
  if (!qo::object::IsConstant(identifier)) return qo::bundle::FindRegistered(identifier);
  qo::bundle::FoundBundle& last = qo::bundle::tLastFound;
  const uint64_t generation = qo::common::SetupGeneration();
  if (last.generation == generation && last.identifier == identifier) return last.bundle;
  bool answered = false;
  QoBundleRef found = qo::bundle::FindRegistered(identifier, &answered);
  if (answered) last = {generation, identifier, found};
  return found;
}

bool QoSetupRegisterBundle(const char* identifier, const char* path) {
  if (identifier == nullptr) return false;
  return qo::Guarded(false, [&] {
    if (path == nullptr) {
      qo::bundle::gRegisteredBundles.Update(identifier, std::nullopt);
      qo::common::AdvanceSetupGeneration();
      return true;
    }
    const qo::bundle::Bundle* bundle = qo::bundle::MakeBundleForDirectory(path);
    if (bundle == nullptr) return false;  // made immortal, once per directory
    qo::bundle::gRegisteredBundles.Update(identifier, bundle);
    qo::common::AdvanceSetupGeneration();
    return true;
  });
}
