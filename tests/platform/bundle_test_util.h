// SPDX-License-Identifier: MIT
// Small helpers shared by the bundle and property-list tests.
#ifndef QVN_TESTS_PLATFORM_BUNDLE_TEST_UTIL_H
#define QVN_TESTS_PLATFORM_BUNDLE_TEST_UTIL_H

#include <filesystem>
#include <fstream>
#include <string>

#include "qo/qo.h"
#include "support/fixtures.h"

namespace bundle_test {

// Writes `content` to `path`, making the directories above it.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// An owned bundle for a directory, or nullptr.
inline QoBundleRef MakeBundle(const std::filesystem::path& directory) {
  QoURLRef url = QoURLCreateWithFileSystemPath(directory.c_str(), true);
  QoBundleRef bundle = QoBundleCreateWithLocation(url);
  QoRelease(url);
  return bundle;
}

// The localized text for `key` with default `fallback` in `table`.
inline std::string Localized(QoBundleRef bundle, const std::string& key,
                             const std::string& fallback, const std::string& table) {
  QoStringRef key_string = qvn_test::MakeString(key);
  QoStringRef default_string = qvn_test::MakeString(fallback);
  QoStringRef table_string = qvn_test::MakeString(table);
  std::string text =
      qvn_test::Take(QoBundleCopyLocalizedString(bundle, key_string, default_string, table_string));
  QoRelease(key_string);
  QoRelease(default_string);
  QoRelease(table_string);
  return text;
}

inline std::string ChosenLanguage(QoBundleRef bundle) {
  return qvn_test::Take(QoBundleCopyChosenLanguage(bundle));
}

}  // namespace bundle_test

#endif
