/* SPDX-License-Identifier: MIT */
/* Qo formatting: type-checked printf-style text and locale-aware decimal numbers. */
#ifndef QO_FORMAT_H
#define QO_FORMAT_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* One argument of a format, tagged with the kind the caller really passed. */
typedef enum QoFormatArgKind {
  kQoFormatArgInt = 1,  /* a signed integer: %d %i %c %x %X %u %o */
  kQoFormatArgUnsigned, /* an unsigned integer: the same conversions */
  kQoFormatArgObject,   /* an object: %@ (a string's text, otherwise its description) */
  kQoFormatArgCString   /* NUL-terminated UTF-8: %s */
} QoFormatArgKind;

typedef struct QoFormatArg {
  QoFormatArgKind kind;
  union {
    int64_t i;
    uint64_t u;
    QoTypeRef object;
    const char *cstring;
  } value;
} QoFormatArg;

/* Conversions: %d %i %u %x %X %o %c %s %@ and %%, with flags (- 0 + space #), a width and,
 * for %s/%@, a precision; positional forms %N$... count arguments from 1. A format that asks
 * for an argument that was not passed, or for another kind than was passed, yields NULL: no
 * missing argument is ever read. %c takes a character code (Unicode scalar value; 0x80 to 0xFF
 * are the Latin-1 characters of those codes). */
QO_EXPORT QoStringRef QoStringCreateWithFormatArgs(QoStringRef format, const QoFormatArg *args,
                                                   size_t count);
/* Appends the expansion; returns false (and appends nothing) when it cannot be made. */
QO_EXPORT bool QoStringAppendFormatArgs(QoMutableStringRef string, QoStringRef format,
                                        const QoFormatArg *args, size_t count);

/* Locale and decimal number formatter. The current locale is read afresh at every call. */
QO_EXPORT QoLocaleRef QoLocaleCopyCurrent(void);
/* The locale's identifier as ICU names it (en_US, de_DE, en_US_POSIX, ...), not owned. */
QO_EXPORT const char *QoLocaleGetIdentifier(QoLocaleRef locale);

typedef enum QoNumberFormatterStyle { kQoNumberFormatterDecimalStyle = 1 } QoNumberFormatterStyle;
QO_EXPORT QoNumberFormatterRef QoNumberFormatterCreate(QoLocaleRef locale,
                                                       QoNumberFormatterStyle style);
typedef enum QoNumberFormatterProperty {
  kQoNumberFormatterMinFractionDigits = 1,
  kQoNumberFormatterMaxFractionDigits
} QoNumberFormatterProperty;
/* `value` is a number object holding an integer. */
QO_EXPORT void QoNumberFormatterSetProperty(QoNumberFormatterRef formatter,
                                            QoNumberFormatterProperty property, QoNumberRef value);
QO_EXPORT QoStringRef QoNumberFormatterCreateStringWithDouble(QoNumberFormatterRef formatter,
                                                              double value);
QO_EXPORT QoStringRef QoNumberFormatterCreateStringWithFloat(QoNumberFormatterRef formatter,
                                                             float value);

/* The steps of QoFormatLocalizedDecimal, in order. */
typedef enum QoDecimalStep {
  kQoDecimalStepNone = 0,
  kQoDecimalStepLocale = 1,
  kQoDecimalStepFormatter = 2,
  kQoDecimalStepMaxDigits = 3,
  kQoDecimalStepMinDigits = 4,
  kQoDecimalStepText = 5
} QoDecimalStep;

/* `value` in the current locale's decimal style with min..max fraction digits, owned; or NULL
 * with *failedStep set to the first step that yielded nothing (everything made is released).
 * The float variant formats the single-precision value. failedStep may be NULL. */
QO_EXPORT QoStringRef QoFormatLocalizedDecimal(double value, int32_t minFractionDigits,
                                               int32_t maxFractionDigits,
                                               QoDecimalStep *failedStep);
QO_EXPORT QoStringRef QoFormatLocalizedDecimalFloat(float value, int32_t minFractionDigits,
                                                    int32_t maxFractionDigits,
                                                    QoDecimalStep *failedStep);
/* The expansion of `format` with QoFormatLocalizedDecimal's text of `value` as its one argument
 * (a "%@"), owned: the same text as formatting the decimal and expanding the format with it,
 * without making the decimal's own string where it can be written directly. NULL with
 * *failedStep set as QoFormatLocalizedDecimal sets it when the decimal cannot be made; NULL with
 * kQoDecimalStepNone when the format cannot be expanded with it. failedStep may be NULL. */
QO_EXPORT QoStringRef QoStringCreateWithFormatAndLocalizedDecimal(QoStringRef format, double value,
                                                                  int32_t minFractionDigits,
                                                                  int32_t maxFractionDigits,
                                                                  QoDecimalStep *failedStep);
/* The same text as QoStringCreateWithFormatAndLocalizedDecimal's, written as UTF-8 into
 * `buffer` (not terminated) where the decimal and its format are written directly, without a
 * string; its length, or 0 when it is not written here (any other format or decimal, a text
 * longer than `capacity`): the caller then makes the string. Nothing is logged or reported. */
QO_EXPORT size_t QoFormatAndLocalizedDecimalIntoUTF8(QoStringRef format, double value,
                                                     int32_t minFractionDigits,
                                                     int32_t maxFractionDigits, char *buffer,
                                                     size_t capacity);

QO_EXTERN_C_END

#endif
