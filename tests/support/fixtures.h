// SPDX-License-Identifier: MIT
// Test fixtures: machine profiles from JSON text, tiny bundles in temporary directories,
// captured writer lines and deferred-release pool scopes.
#ifndef QVN_TESTS_SUPPORT_FIXTURES_H
#define QVN_TESTS_SUPPORT_FIXTURES_H

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "qo/qo.h"

namespace qvn_test {

// The text of a string object ("<null>" for no string).
std::string Text(QoStringRef string);
// The text of an owned result, which is then released.
std::string Take(QoStringRef owned);
// A new owned string for a UTF-8 literal.
QoStringRef MakeString(const std::string& text);

// Makes the machine profile `json` the machine in use; fails the test when it does not load.
void UseProfile(const std::string& json);

// Registers the bundle built from resources/ under the library's identifier (the state a
// freshly loaded library is in).
void UseShippedBundle();
// Registers no bundle under the identifier and points the fallback path at an empty directory.
void UseNoBundle();
inline constexpr const char* kBundleIdentifier = "org.quorvane.Quorvane";

// A new temporary directory, removed with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A bundle directory that lives as long as the object.
class TempBundle {
 public:
  TempBundle() = default;
  TempBundle(const TempBundle&) = delete;
  TempBundle& operator=(const TempBundle&) = delete;

  // strings/<language>/<table>.plist with the given key/text pairs.
  void AddStrings(const std::string& language, const std::string& table,
                  const std::map<std::string, std::string>& texts);
  // resources/<file> with the given content.
  void AddResource(const std::string& file, const std::string& content);
  // Registers this bundle under the library's identifier.
  void Register() const;
  // Makes this bundle the fallback path and registers none under the identifier.
  void UseAsFallbackOnly() const;
  const std::filesystem::path& path() const { return directory_.path(); }

 private:
  ScratchDirectory directory_;
};

// An XML property list whose top level is a dictionary of string pairs.
std::string PlistOfStrings(const std::map<std::string, std::string>& texts);

// Collects every line the platform writers write while it lives.
class CapturedLines {
 public:
  CapturedLines();
  ~CapturedLines();
  CapturedLines(const CapturedLines&) = delete;
  CapturedLines& operator=(const CapturedLines&) = delete;

  std::vector<std::pair<QoWriter, std::string>> lines() const;
  // The texts written by one writer, in order.
  std::vector<std::string> of(QoWriter writer) const;

 private:
  static void Hook(QoWriter writer, const char* text, void* context);
  mutable std::mutex mutex_;
  std::vector<std::pair<QoWriter, std::string>> lines_;
};

// A deferred-release pool open for the scope.
class PoolScope {
 public:
  PoolScope() : token_(QoPoolPush()) {}
  ~PoolScope() { QoPoolPop(token_); }
  PoolScope(const PoolScope&) = delete;
  PoolScope& operator=(const PoolScope&) = delete;

 private:
  QoPoolToken token_;
};

}  // namespace qvn_test

#endif
