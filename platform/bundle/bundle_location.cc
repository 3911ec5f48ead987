// SPDX-License-Identifier: MIT
// A library's own bundle, found beside the library's file: a build tree and an installed tree
// both work without settings, wherever the tree lies.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "qo/bundle.h"
#include "qo/guarded.hpp"
#include "qo/setup_bundle.h"

namespace {

// The directory of the loaded file that holds `address`, links resolved; empty when unknown.
std::filesystem::path LoadedObjectDirectory(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code error;
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path{} : file.parent_path();
}

}  // namespace

bool QoBundleRegisterBesideObject(const char* identifier, const void* address,
                                  const char* const* relativePaths, size_t count) {
  if (identifier == nullptr || address == nullptr || relativePaths == nullptr) return false;
  return qo::Guarded(false, [&] {
    // The file's directory is resolved once for every place tried.
    const std::filesystem::path directory = LoadedObjectDirectory(address);
    if (directory.empty()) return false;
    for (size_t index = 0; index < count; ++index) {
      if (relativePaths[index] == nullptr) continue;
      const std::filesystem::path bundle = (directory / relativePaths[index]).lexically_normal();
      if (QoSetupRegisterBundle(identifier, bundle.c_str())) return true;
    }
    return false;
  });
}
