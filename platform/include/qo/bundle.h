/* SPDX-License-Identifier: MIT */
/* Qo bundles: directories of resources and localized string tables, and property lists.
 *
 * Layout of a bundle directory:
 *   resources/<name>.<type>            resources (no subdirectories)
 *   strings/<language>/<table>.plist   string tables (XML property lists: dict of string to string)
 * The language of a table is the first preferred language the bundle has, tried as given and
 * then without its region or script (de-CH, then de), else the development language en. */
#ifndef QO_BUNDLE_H
#define QO_BUNDLE_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* The bundle registered under `identifier`, not owned; NULL when there is none. */
QO_EXPORT QoBundleRef QoBundleGetWithIdentifier(QoStringRef identifier);
/* A bundle for an existing directory, owned; NULL otherwise. The bundle of a directory is made
 * once and lives for the process: creating it again returns the same object, and releasing it
 * does nothing. */
QO_EXPORT QoBundleRef QoBundleCreateWithLocation(QoURLRef directory);
QO_EXPORT QoStringRef QoBundleCopyPath(QoBundleRef bundle);

/* The text under `key` in `table` in the chosen language, owned; the text of `defaultValue`
 * when that table lacks the key (never the English text). With no bundle: defaultValue's text. */
QO_EXPORT QoStringRef QoBundleCopyLocalizedString(QoBundleRef bundle, QoStringRef key,
                                                  QoStringRef defaultValue, QoStringRef table);
/* The language tag whose tables the bundle uses now, owned. */
QO_EXPORT QoStringRef QoBundleCopyChosenLanguage(QoBundleRef bundle);
/* resources/<name>.<type>, owned; NULL when the file does not exist. */
QO_EXPORT QoURLRef QoBundleCopyResourceLocation(QoBundleRef bundle, QoStringRef name,
                                                QoStringRef type);

/* The property list of resources/<name>.<type>, as a stream on the resource's location reads
 * it (QoPropertyListCreateWithStream: a file parsed once per version), with the one look at
 * the file that finds it also telling its version; owned. NULL when the file does not exist
 * or is not a property list. */
QO_EXPORT QoTypeRef QoBundleCopyResourcePropertyList(QoBundleRef bundle, QoStringRef name,
                                                     QoStringRef type);

/* File locations. */
QO_EXPORT QoURLRef QoURLCreateWithFileSystemPath(const char *path, bool isDirectory);
QO_EXPORT const char *QoURLGetFileSystemPath(QoURLRef url);

/* Read streams on file locations. */
QO_EXPORT QoReadStreamRef QoReadStreamCreateWithFile(QoURLRef location);
QO_EXPORT bool QoReadStreamOpen(QoReadStreamRef stream);
QO_EXPORT void QoReadStreamClose(QoReadStreamRef stream);

/* Property lists (XML encoding, UTF-8): dict, array, string, data, integer, real, true, false.
 * The whole stream is read; NULL when it is not a property list, with *error (if given)
 * set to an owned string saying why. Nesting deeper than 512 levels, bad UTF-8 and malformed
 * values are errors. The result is immutable. A stream opened on a whole file is parsed
 * once per version of that file (its device, inode, size and change times): later streams on
 * the unchanged file get the same immortal result, a changed file is read again. */
QO_EXPORT QoTypeRef QoPropertyListCreateWithStream(QoReadStreamRef stream, QoStringRef *error);
QO_EXPORT QoTypeRef QoPropertyListCreateWithBytes(const uint8_t *bytes, size_t length,
                                                  QoStringRef *error);

/* Registers under `identifier` the first bundle directory of `relativePaths` (`count` paths,
 * each from the directory of the loaded library or program file that holds `address`, links in
 * that file's path resolved), so a library finds its own bundle beside itself wherever its tree
 * lies. False when the file cannot be told or no path is a directory; nothing is registered
 * then. */
QO_EXPORT bool QoBundleRegisterBesideObject(const char *identifier, const void *address,
                                            const char *const *relativePaths, size_t count);

QO_EXTERN_C_END

#endif
