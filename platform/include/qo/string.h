/* SPDX-License-Identifier: MIT */
/* Qo strings: immutable Unicode text whose length and ranges count UTF-16 units. */
#ifndef QO_STRING_H
#define QO_STRING_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

typedef enum QoStringEncoding {
  kQoStringEncodingASCII = 1,
  kQoStringEncodingUTF8 = 2
} QoStringEncoding;

typedef enum QoCompareOptions {
  kQoCompareDefault = 0,
  kQoCompareCaseInsensitive = 1
} QoCompareOptions;

/* An immortal string for a literal; the same text always gives the same object. */
QO_EXPORT QoStringRef QoStringMakeConstant(const char *utf8Literal);
/* The constant empty string. */
QO_EXPORT QoStringRef QoStringGetEmpty(void);

/* NULL when the bytes are not valid in the encoding (ASCII: every byte below 0x80). */
QO_EXPORT QoStringRef QoStringCreateWithCString(const char *text, QoStringEncoding encoding);
QO_EXPORT QoStringRef QoStringCreateWithBytes(const uint8_t *bytes, size_t length,
                                              QoStringEncoding encoding);
/* An immutable string of the same text: an immutable string itself, with one more reference
   (a constant as it is); a mutable string's text as it is now. */
QO_EXPORT QoStringRef QoStringCreateCopy(QoStringRef string);
QO_EXPORT QoStringRef QoStringCreateWithSubstring(QoStringRef string, QoRange range);

/* Length in UTF-16 units. */
QO_EXPORT int64_t QoStringGetLength(QoStringRef string);
/* The text as NUL-terminated UTF-8, valid while the string lives and is not mutated. */
QO_EXPORT const char *QoStringGetUTF8(QoStringRef string);
QO_EXPORT size_t QoStringGetUTF8Length(QoStringRef string);

/* Exact, case-sensitive equality of the text. */
QO_EXPORT bool QoStringEqual(QoStringRef a, QoStringRef b);
QO_EXPORT bool QoStringHasPrefix(QoStringRef string, QoStringRef prefix);
QO_EXPORT bool QoStringHasSuffix(QoStringRef string, QoStringRef suffix);
/* The first occurrence of `needle`; {-1, 0} when there is none. Case-insensitive search folds case.
 */
QO_EXPORT QoRange QoStringFind(QoStringRef string, QoStringRef needle, QoCompareOptions options);
/* Splits at every occurrence of `separator`; an owned array of strings (n separators give n+1). */
QO_EXPORT QoArrayRef QoStringCreateArrayBySeparatingStrings(QoStringRef string,
                                                            QoStringRef separator);

/* Mutable strings. */
QO_EXPORT QoMutableStringRef QoStringCreateMutable(void);
QO_EXPORT QoMutableStringRef QoStringCreateMutableCopy(QoStringRef string);
QO_EXPORT void QoStringAppend(QoMutableStringRef string, QoStringRef appended);
QO_EXPORT void QoStringDelete(QoMutableStringRef string, QoRange range);
/* Finds the first UTF-16 unit of `string` that occurs in `characterSet` (a string whose
 * characters form the set). Returns true and sets *found to its range. */
QO_EXPORT bool QoStringFindCharacterFromSet(QoStringRef string, QoStringRef characterSet,
                                            QoRange *found);

QO_EXTERN_C_END

#endif
