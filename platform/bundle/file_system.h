// SPDX-License-Identifier: MIT
// The few file-system questions bundles ask.
#ifndef QO_BUNDLE_FILE_SYSTEM_H
#define QO_BUNDLE_FILE_SYSTEM_H

#include <string>
#include <string_view>
#include <vector>

namespace qo::bundle {

bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// The names of the directories directly inside `path` (none when it cannot be read).
std::vector<std::string> ListSubdirectories(const std::string& path);
// A name that may stand as one path component inside a bundle: not empty, not "." or "..",
// and free of '/' and NUL, so it cannot leave the directory it is joined to.
bool IsPlainComponent(std::string_view name);

}  // namespace qo::bundle

#endif
