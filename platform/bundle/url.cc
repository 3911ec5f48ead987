// SPDX-License-Identifier: MIT
#include "bundle/url.h"

#include <functional>

#include "qo/bundle.h"
#include "qo/guarded.hpp"

namespace qo::bundle {

// Makes and compares file locations; trailing slashes are removed once, at creation, so that
// equality can compare the paths as plain text.
bool URL::Equals(const QoObject& other) const {
  const URL* url = AsURL(&other);
  return url != nullptr && url->path == path && url->is_directory == is_directory;
}

// Leaves out is_directory: equal URLs still hash alike, and Equals separates those differing only
// in that flag.
size_t URL::Hash() const { return std::hash<std::string>{}(path); }

}  // namespace qo::bundle

using qo::Guarded;
using qo::bundle::AsURL;

QoURLRef QoURLCreateWithFileSystemPath(const char* path, bool isDirectory) {
  if (path == nullptr || *path == '\0') return nullptr;
  return Guarded<QoURLRef>(nullptr, [&] {
    // The root keeps one slash: "///" becomes "/".
    std::string text = path;
    // One spelling per directory, so "/a/b/" and "/a/b" name the same location.
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return qo::object::Make<qo::bundle::URL>(std::move(text), isDirectory);
  });
}

const char* QoURLGetFileSystemPath(QoURLRef url) {
  const auto* location = AsURL(url);
  // Points into the URL's own string, so it must not outlive the URL.
  return location != nullptr ? location->path.c_str() : nullptr;
}
