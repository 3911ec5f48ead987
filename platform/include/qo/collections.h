/* SPDX-License-Identifier: MIT */
/* Qo byte data, numbers, booleans, arrays, dictionaries, and UUIDs. */
#ifndef QO_COLLECTIONS_H
#define QO_COLLECTIONS_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* Byte data. */
QO_EXPORT QoDataRef QoDataCreate(const uint8_t *bytes, size_t length);
QO_EXPORT QoDataRef QoDataCreateCopy(QoDataRef data);
QO_EXPORT const uint8_t *QoDataGetBytePtr(QoDataRef data);
QO_EXPORT size_t QoDataGetLength(QoDataRef data);

/* Numbers hold a signed 64-bit integer or a double. */
QO_EXPORT QoNumberRef QoNumberCreateInt32(int32_t value);
QO_EXPORT QoNumberRef QoNumberCreateInt64(int64_t value);
QO_EXPORT QoNumberRef QoNumberCreateDouble(double value);
QO_EXPORT bool QoNumberIsFloat(QoNumberRef number);
/* False when the number is a double or does not fit the type. */
QO_EXPORT bool QoNumberGetInt32(QoNumberRef number, int32_t *value);
QO_EXPORT bool QoNumberGetInt64(QoNumberRef number, int64_t *value);
QO_EXPORT double QoNumberGetDouble(QoNumberRef number);

/* Booleans are two immortal objects. */
QO_EXPORT QoBooleanRef QoBooleanGetTrue(void);
QO_EXPORT QoBooleanRef QoBooleanGetFalse(void);
QO_EXPORT bool QoBooleanGetValue(QoBooleanRef boolean);

/* Arrays retain their values. */
QO_EXPORT QoArrayRef QoArrayCreate(const QoTypeRef *values, size_t count);
QO_EXPORT QoMutableArrayRef QoArrayCreateMutable(void);
QO_EXPORT void QoArrayAppendValue(QoMutableArrayRef array, QoTypeRef value);
QO_EXPORT size_t QoArrayGetCount(QoArrayRef array);
/* Not owned; NULL when the index is out of range. */
QO_EXPORT QoTypeRef QoArrayGetValueAtIndex(QoArrayRef array, size_t index);

/* Dictionaries retain their keys and values and keep the order in which keys were first set.
 * Keys match by QoEqual. A dictionary being read by several threads must not be changed. */
QO_EXPORT QoMutableDictionaryRef QoDictionaryCreateMutable(void);
QO_EXPORT void QoDictionarySetValue(QoMutableDictionaryRef dictionary, QoTypeRef key,
                                    QoTypeRef value);
/* Not owned; NULL when the key is absent. */
QO_EXPORT QoTypeRef QoDictionaryGetValue(QoDictionaryRef dictionary, QoTypeRef key);
QO_EXPORT size_t QoDictionaryGetCount(QoDictionaryRef dictionary);
typedef void (*QoDictionaryApplierFunction)(QoTypeRef key, QoTypeRef value, void *context);
QO_EXPORT void QoDictionaryApplyFunction(QoDictionaryRef dictionary,
                                         QoDictionaryApplierFunction applier, void *context);

/* UUIDs. */
QO_EXPORT QoUUIDRef QoUUIDCreateFromBytes(const uint8_t bytes[16]);
QO_EXPORT void QoUUIDGetBytes(QoUUIDRef uuid, uint8_t bytes[16]);
/* 36 characters: upper-case hex pairs grouped 8-4-4-4-12, joined by hyphens. */
QO_EXPORT QoStringRef QoUUIDCreateString(QoUUIDRef uuid);

QO_EXTERN_C_END

#endif
