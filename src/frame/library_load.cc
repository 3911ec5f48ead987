// Registers the library's own bundle when the library is loaded. The bundle is found relative
// to the library file, so a build tree and an installed tree both work without settings.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "frame/bundle.h"

namespace qvn {
namespace {

std::filesystem::path LibraryDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&LibraryDirectory), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path{} : file.parent_path();
}

__attribute__((constructor)) void RegisterOwnBundle() {
  std::filesystem::path directory = LibraryDirectory();
  if (directory.empty()) return;
  std::filesystem::path bundle = (directory / QVN_BUNDLE_RELATIVE_PATH).lexically_normal();
  std::error_code error;
  if (std::filesystem::is_directory(bundle, error)) {
    QoSetupRegisterBundle(kQVNBundleIdentifier, bundle.c_str());
  }
}

}  // namespace
}  // namespace qvn
