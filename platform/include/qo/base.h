/* SPDX-License-Identifier: MIT */
/* Qo object library: reference-counted platform objects shared by every caller.
 *
 * Every object carries an atomic reference count. QoRetain adds one, QoRelease removes one
 * and frees the object at zero. Constant strings (QoStringMakeConstant) are immortal: retain
 * and release leave them untouched, so a constant may be handed to a caller that releases it.
 * Ownership: a function whose name contains Create or Copy returns an object the caller owns;
 * a Get function returns one the caller does not own. Arguments are never released. */
#ifndef QO_BASE_H
#define QO_BASE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define QO_EXPORT
#else
#define QO_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define QO_EXTERN_C_BEGIN extern "C" {
#define QO_EXTERN_C_END }
#else
#define QO_EXTERN_C_BEGIN
#define QO_EXTERN_C_END
#endif

QO_EXTERN_C_BEGIN

struct QoObject;
/* All references share one opaque object type; the typedef names say what a value holds. */
typedef const struct QoObject *QoTypeRef;
typedef const struct QoObject *QoStringRef;
typedef struct QoObject *QoMutableStringRef;
typedef const struct QoObject *QoDataRef;
typedef const struct QoObject *QoNumberRef;
typedef const struct QoObject *QoBooleanRef;
typedef const struct QoObject *QoArrayRef;
typedef struct QoObject *QoMutableArrayRef;
typedef const struct QoObject *QoDictionaryRef;
typedef struct QoObject *QoMutableDictionaryRef;
typedef const struct QoObject *QoUUIDRef;
typedef const struct QoObject *QoLocaleRef;
typedef const struct QoObject *QoNumberFormatterRef;
typedef const struct QoObject *QoBundleRef;
typedef const struct QoObject *QoURLRef;
typedef struct QoObject *QoReadStreamRef;

typedef enum QoTypeKind {
  kQoTypeString = 1,
  kQoTypeData,
  kQoTypeNumber,
  kQoTypeBoolean,
  kQoTypeArray,
  kQoTypeDictionary,
  kQoTypeUUID,
  kQoTypeLocale,
  kQoTypeNumberFormatter,
  kQoTypeBundle,
  kQoTypeURL,
  kQoTypeReadStream
} QoTypeKind;

typedef struct QoRange {
  int64_t location;
  int64_t length;
} QoRange;

/* Retain returns its argument. Both accept NULL and then do nothing. */
QO_EXPORT QoTypeRef QoRetain(QoTypeRef object);
QO_EXPORT void QoRelease(QoTypeRef object);
/* The current count, for tests; constants report INT64_MAX. */
QO_EXPORT int64_t QoGetRetainCount(QoTypeRef object);
QO_EXPORT QoTypeKind QoGetTypeKind(QoTypeRef object);
QO_EXPORT bool QoIsString(QoTypeRef object);
QO_EXPORT bool QoIsData(QoTypeRef object);
QO_EXPORT bool QoIsNumber(QoTypeRef object);
QO_EXPORT bool QoIsBoolean(QoTypeRef object);
QO_EXPORT bool QoIsArray(QoTypeRef object);
QO_EXPORT bool QoIsDictionary(QoTypeRef object);
/* Structural equality for strings, data, numbers, booleans, and UUIDs; identity otherwise. */
QO_EXPORT bool QoEqual(QoTypeRef a, QoTypeRef b);
/* A human-readable description of any object, owned. */
QO_EXPORT QoStringRef QoCopyDescription(QoTypeRef object);

/* Number of live (not yet freed) non-immortal objects in the process; a leak check for tests.
 * Each thread counts its own (no shared write when objects are made or freed); the sum is
 * exact while no other thread is making or freeing objects. */
QO_EXPORT int64_t QoLiveObjectCount(void);

QO_EXTERN_C_END

#endif
