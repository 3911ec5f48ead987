// SPDX-License-Identifier: MIT
#include "frame/bundle.h"

#include "frame/text.h"

namespace qvn::frame {

namespace {
QoStringRef BundleIdentifier() { return QVN_STR(kQVNBundleIdentifier); }

const char* FallbackPath() {
  return QoSetupGetFallbackPath(kQVNBundleIdentifier, QVN_BUNDLE_FALLBACK_PATH);
}
}  // namespace

const QoStringRef kStringsTable = QoStringMakeConstant("Quorvane");

QoBundleRef FindBundleByIdentifier() { return QoBundleGetWithIdentifier(BundleIdentifier()); }

QoBundleRef GetQVNBundleRef() {
  if (QoBundleRef registered = FindBundleByIdentifier()) return registered;
  Ref<QoURLRef> location = Adopt(QoURLCreateWithFileSystemPath(FallbackPath(), true));
  if (!location) return nullptr;
  // The bundle of a directory is made once and lives for the process: the reference parked in
  // the pool is that one bundle's, and parking it keeps nothing.
  return QoDeferRelease(QoBundleCreateWithLocation(location.get()));
}

StringRef CopyLocalizedString(QoBundleRef bundle, QoStringRef key, QoStringRef default_value,
                              QoStringRef table) {
  return Adopt(QoBundleCopyLocalizedString(bundle, key, default_value, table));
}

std::optional<StringRef> FindLocalizedString(QoBundleRef bundle, QoStringRef key,
                                             QoStringRef table) {
  // A default of its own stands for "no text": a lookup that lacks the key answers with that
  // very constant, and no table's text is that object.
  QoStringRef no_text = QVN_STR("(no localized text)");
  StringRef text = CopyLocalizedString(bundle, key, no_text, table);
  if (text.get() == no_text) return std::nullopt;
  return text;
}

TypeRef ReadResourcePropertyList(QoBundleRef bundle, QoStringRef name) {
  return Adopt(QoBundleCopyResourcePropertyList(bundle, name, QVN_STR("plist")));
}

TypeRef ReadResourceDictionary(QoBundleRef bundle, QoStringRef name) {
  TypeRef plist = ReadResourcePropertyList(bundle, name);
  if (!QoIsDictionary(plist.get())) return nullptr;
  return plist;
}

}  // namespace qvn::frame
