// SPDX-License-Identifier: MIT
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace qvn_test {

// Sets up what the tests run on: strings passed to and from the library, temporary directories,
// the bundle the library is to use, and a record of the lines it writes. A test fills a TempBundle
// with AddStrings and AddResource, then points the library at it with Register or
// UseAsFallbackOnly. CapturedLines hooks the library's writer for as long as it lives.
std::string Text(QoStringRef string) {
  if (string == nullptr) return "<null>";
  return std::string(QoStringGetUTF8(string), QoStringGetUTF8Length(string));
}

// Releases the string once its text is copied, so the caller must own it and not use the reference
// afterwards.
std::string Take(QoStringRef owned) {
  std::string text = Text(owned);
  QoRelease(owned);
  return text;
}

QoStringRef MakeString(const std::string& text) {
  return QoStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                 kQoStringEncodingUTF8);
}

void UseProfile(const std::string& json) {
  char error[512] = {0};
  // A failed ASSERT_TRUE returns from this helper only: the test is marked as failed, but its body
  // goes on.
  ASSERT_TRUE(QoSetupUseMachineProfileText(json.data(), json.size(), error, sizeof error)) << error;
}

namespace {
std::filesystem::path MakeTempDirectoryPath() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qvn-test-XXXXXX").string();
  // mkdtemp fills in the six X in place, so it needs a writable buffer. The result points into
  // that buffer and is copied into the returned path before the buffer goes.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  return made;
}

std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

const std::filesystem::path& EmptyDirectory() {
  // Made on first use and kept until the program ends, so the returned reference stays valid
  // between tests.
  static const ScratchDirectory empty;
  return empty.path();
}
}  // namespace

void UseShippedBundle() {
  ASSERT_TRUE(QoSetupRegisterBundle(kBundleIdentifier, QVN_TEST_BUNDLE_DIR));
}

void UseNoBundle() {
  QoSetupRegisterBundle(kBundleIdentifier, nullptr);
  // Nothing creates "missing" in the empty directory, so the fallback path leads to no bundle
  // either.
  QoSetupSetFallbackPath(kBundleIdentifier, (EmptyDirectory() / "missing").c_str());
}

std::string PlistOfStrings(const std::map<std::string, std::string>& texts) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, text] : texts) {
    xml += "  <key>" + EscapeXml(key) + "</key>\n  <string>" + EscapeXml(text) + "</string>\n";
  }
  return xml + "</dict>\n</plist>\n";
}

ScratchDirectory::ScratchDirectory() : path_(MakeTempDirectoryPath()) {}

ScratchDirectory::~ScratchDirectory() {
  // With an error_code a failed removal does not throw, which in a destructor would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempBundle::AddStrings(const std::string& language, const std::string& table,
                            const std::map<std::string, std::string>& texts) {
  std::filesystem::path dir = path() / "strings" / language;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / (table + ".plist")) << PlistOfStrings(texts);
}

void TempBundle::AddResource(const std::string& file, const std::string& content) {
  std::filesystem::create_directories(path() / "resources");
  std::ofstream(path() / "resources" / file) << content;
}

void TempBundle::Register() const {
  ASSERT_TRUE(QoSetupRegisterBundle(kBundleIdentifier, path().c_str()));
}

void TempBundle::UseAsFallbackOnly() const {
  QoSetupRegisterBundle(kBundleIdentifier, nullptr);
  QoSetupSetFallbackPath(kBundleIdentifier, path().c_str());
}

// The hook keeps a pointer to this object, so it must stay at its address until the destructor
// clears the hook.
CapturedLines::CapturedLines() { QoSetupSetWriterHook(&CapturedLines::Hook, this); }
CapturedLines::~CapturedLines() { QoSetupSetWriterHook(nullptr, nullptr); }

void CapturedLines::Hook(QoWriter writer, const char* text, void* context) {
  auto* self = static_cast<CapturedLines*>(context);
  std::lock_guard lock(self->mutex_);
  self->lines_.emplace_back(writer, text);
}

std::vector<std::pair<QoWriter, std::string>> CapturedLines::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> CapturedLines::of(QoWriter writer) const {
  std::vector<std::string> texts;
  // lines() returns a copy made under the lock, so the filtering runs without holding it.
  for (const auto& [which, text] : lines()) {
    if (which == writer) texts.push_back(text);
  }
  return texts;
}

}  // namespace qvn_test
