/* SPDX-License-Identifier: MIT */
/* Qo runtime services: the per-thread deferred-release pool, once-only initialization and the
 * writers through which a library's lines reach the system log and the standard streams. */
#ifndef QO_RUNTIME_H
#define QO_RUNTIME_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* Deferred-release pools nest per thread. QoPoolPush opens a pool and returns its token;
 * QoPoolPop(token) drains it (and any pool opened after it and not yet popped). A release
 * deferred on a thread with no open pool goes to the thread's base pool, which is drained when
 * the thread ends, so nothing leaks. */
typedef uint64_t QoPoolToken;
QO_EXPORT QoPoolToken QoPoolPush(void);
QO_EXPORT void QoPoolPop(QoPoolToken token);
/* Adds one pending release of `object` to the calling thread's current pool; returns it. An
 * immortal object (a constant) is not parked: its release would do nothing. */
QO_EXPORT QoTypeRef QoDeferRelease(QoTypeRef object);
/* Pending releases in the calling thread's pools, for tests. */
QO_EXPORT size_t QoPoolPendingCount(void);

/* Once-only initializer: runs `fill(context)` once per flag; every other caller that arrives
 * during the fill waits until it has finished; afterwards one acquire load. A fill that throws
 * counts as not run: the exception stops there and the next caller (a waiting one too) fills. */
typedef int32_t QoOnceFlag;
#define QO_ONCE_INIT 0
QO_EXPORT void QoOnce(QoOnceFlag *flag, void (*fill)(void *context), void *context);

/* Writers. */
/* Error log line: a fixed text to the default system log at error level, only when that level
 * is enabled for the log. */
QO_EXPORT void QoLogErrorLine(const char *text);
/* System log line at priority 3 (error), already formatted. */
QO_EXPORT void QoSystemLogLine(const char *text);
/* Standard output text, no line end added. */
QO_EXPORT void QoStdoutText(const char *text);
/* Standard output line: the text followed by a line end. */
QO_EXPORT void QoStdoutLine(const char *text);
/* The description of an object, followed by a line end, on standard error. */
QO_EXPORT void QoStderrDescription(QoTypeRef object);

QO_EXTERN_C_END

#endif
