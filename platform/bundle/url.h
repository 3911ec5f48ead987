// SPDX-License-Identifier: MIT
// File locations (kQoTypeURL): a file-system path and whether it names a directory.
#ifndef QO_BUNDLE_URL_H
#define QO_BUNDLE_URL_H

#include <string>

#include "object/object.h"

namespace qo::bundle {

struct URL final : QoObject {
  URL(std::string file_path, bool directory)
      : QoObject(kQoTypeURL), path(std::move(file_path)), is_directory(directory) {}
  std::string Describe() const override { return "<QoURL " + path + ">"; }
  bool Equals(const QoObject& other) const override;
  size_t Hash() const override;

  const std::string path;
  const bool is_directory;
};

inline const URL* AsURL(QoTypeRef ref) { return object::As<URL>(ref, kQoTypeURL); }

}  // namespace qo::bundle

#endif
