/* SPDX-License-Identifier: MIT */
/* Set-up of the bundles (bundle/): where each is, the fallback path and the preferred languages. */
#ifndef QO_SETUP_BUNDLE_H
#define QO_SETUP_BUNDLE_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* Bundles by identifier. Registering replaces any bundle under the identifier; NULL path
 * removes it. Returns false when the path is not a directory (nothing is registered then). */
QO_EXPORT bool QoSetupRegisterBundle(const char *identifier, const char *path);
/* The fallback path a library should use for its bundle: the override set here for the
 * identifier, else `compiledDefault`. */
QO_EXPORT void QoSetupSetFallbackPath(const char *identifier, const char *path);
QO_EXPORT const char *QoSetupGetFallbackPath(const char *identifier, const char *compiledDefault);

/* Preferred languages, in order ("de-CH,fr"); NULL returns to the process environment
 * (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). An entry over 64 bytes is skipped; a list over 4 KiB
 * or 32 entries counts as NULL, and such an environment variable as unset (docs/limits.md). */
QO_EXPORT void QoSetupSetPreferredLanguages(const char *commaSeparated);

QO_EXTERN_C_END

#endif
