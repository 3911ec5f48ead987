// SPDX-License-Identifier: MIT
// The library bundle and what is read from it: localized strings and resource property lists.
#ifndef QVN_FRAME_BUNDLE_H
#define QVN_FRAME_BUNDLE_H

#include <optional>

#include "frame/ref.h"

namespace qvn::frame {

// The reverse-domain identifier the library's bundle is registered under.
inline constexpr const char* kQVNBundleIdentifier = "org.quorvane.Quorvane";

// The name of the main string table, the constant string "Quorvane": every operation looks its
// texts up under this one name, and several answer with it when the bundle is missing.
extern const QoStringRef kStringsTable;

// The bundle registered under the library's identifier, not owned; nullptr when none is.
QoBundleRef FindBundleByIdentifier();

// The library bundle: the registered one, else one made from the fallback path and parked in
// the calling thread's deferred-release pool. Not owned; nullptr when neither exists.
QoBundleRef GetQVNBundleRef();

// The text under `key` in `table`, or the text of `default_value` (also without a bundle).
StringRef CopyLocalizedString(QoBundleRef bundle, QoStringRef key, QoStringRef default_value,
                              QoStringRef table);

// The text under `key` in `table`; nullopt when the table lacks the key (an empty Ref when the
// lookup failed).
std::optional<StringRef> FindLocalizedString(QoBundleRef bundle, QoStringRef key,
                                             QoStringRef table);

// The whole resource `name` of type "plist" as an immutable property list, owned; empty when
// it is missing or is not a property list. The file is looked at on every call, and parsed
// once per version of it: the list of an unchanged file is the same immortal object, so its
// address names its contents for good.
TypeRef ReadResourcePropertyList(QoBundleRef bundle, QoStringRef name);

// The same, kept only when its top level is a dictionary.
TypeRef ReadResourceDictionary(QoBundleRef bundle, QoStringRef name);

}  // namespace qvn::frame

#endif
