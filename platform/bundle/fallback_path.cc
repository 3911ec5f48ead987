// SPDX-License-Identifier: MIT
// Fallback bundle paths set per identifier. The stored texts live until exit, so a path
// handed out stays valid after it is replaced.
#include <optional>
#include <string>

#include "common/published_table.h"
#include "common/setup_generation.h"
#include "qo/guarded.hpp"
#include "qo/setup_bundle.h"

namespace {
qo::common::PublishedTable<std::string> gFallbackPaths;
}  // namespace

void QoSetupSetFallbackPath(const char* identifier, const char* path) {
  if (identifier == nullptr) return;
  qo::GuardedVoid([&] {
    gFallbackPaths.Update(identifier,
                          path != nullptr ? std::optional<std::string>(path) : std::nullopt);
    qo::common::AdvanceSetupGeneration();
  });
}

const char* QoSetupGetFallbackPath(const char* identifier, const char* compiledDefault) {
  if (identifier == nullptr) return compiledDefault;
  const std::string* found = gFallbackPaths.Find(identifier);
  return found != nullptr ? found->c_str() : compiledDefault;
}
