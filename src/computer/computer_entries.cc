// SPDX-License-Identifier: MIT
#include "computer/computer_entries.h"

#include "frame/bundle.h"
#include "frame/text.h"

using namespace qvn::frame;

namespace qvn::computer {

// Turns loosely stated registry facts into values a description can use: a sort rank for a display
// controller, and string lookups that give an empty Ref or the fallback text when nothing usable
// is there.
int GraphicsPlace(std::string_view kind) {
  if (kind == "discrete") return 0;
  if (kind == "onboard") return 2;
  return 1;
}

StringRef CopyStringProperty(QoDictionaryRef properties, QoStringRef key) {
  if (properties == nullptr) return nullptr;
  QoTypeRef value = QoDictionaryGetValue(properties, key);
  if (value == nullptr || !QoIsString(value)) return nullptr;
  auto string = static_cast<QoStringRef>(value);
  // An empty string counts as absent, so one test of the Ref covers both.
  if (QoStringGetLength(string) == 0) return nullptr;
  return Retain(string);
}

StringRef CopyText(QoStringRef key, QoStringRef fallback) {
  StringRef text = CopyLocalizedString(GetQVNBundleRef(), key, fallback, kStringsTable);
  return text ? std::move(text) : Retain(fallback);
}

}  // namespace qvn::computer
