// SPDX-License-Identifier: MIT
#include "bundle/file_system.h"

#include <sys/stat.h>

#include <algorithm>

#include "common/file.h"

namespace qo::bundle {

// Tells what a path names and which names may be joined to a bundle's path. Links are followed,
// and a path that is empty or cannot be examined is neither directory nor file.
bool IsDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> ListSubdirectories(const std::string& path) {
  std::vector<std::string> names;
  for (std::string& name : common::ListDirectory(path, /*directories_only=*/true)) {
    if (IsPlainComponent(name)) names.push_back(std::move(name));
  }
  return names;
}

// Other dots are fine: "..." and "a.b" pass, ".." and "a/b" do not.
bool IsPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; });
}

}  // namespace qo::bundle
