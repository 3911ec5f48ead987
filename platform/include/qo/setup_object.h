/* SPDX-License-Identifier: MIT */
/* Set-up of the objects (object/): the locale numbers are written in, the writers and the hooks
 * tests use to observe and disturb them. */
#ifndef QO_SETUP_OBJECT_H
#define QO_SETUP_OBJECT_H

#include "qo/base.h"
#include "qo/format.h"

QO_EXTERN_C_BEGIN

/* The current locale for number formatting ("de_DE", "POSIX"); NULL returns to the process
 * environment (LC_ALL, LC_NUMERIC, LANG). */
QO_EXPORT void QoSetupSetCurrentLocale(const char *localeId);

/* Observing the writers: while a hook is set, every line goes to it instead of its stream. */
typedef enum QoWriter {
  kQoWriterErrorLog = 1,     /* error log line */
  kQoWriterSystemLog,        /* system log line, priority 3 */
  kQoWriterStdoutText,       /* standard output text (no line end) */
  kQoWriterStdoutLine,       /* standard output line (text given without its line end) */
  kQoWriterStderrDescription /* object description on standard error (without line end) */
} QoWriter;
typedef void (*QoWriterHook)(QoWriter writer, const char *text, void *context);
QO_EXPORT void QoSetupSetWriterHook(QoWriterHook hook, void *context);
/* Whether the error level is enabled for the default log (default: enabled). */
QO_EXPORT void QoSetupSetErrorLogEnabled(bool enabled);

/* Makes a step of QoFormatLocalizedDecimal yield nothing (kQoDecimalStepNone: none fails). */
QO_EXPORT void QoSetupFailDecimalStep(QoDecimalStep step);

QO_EXTERN_C_END

#endif
