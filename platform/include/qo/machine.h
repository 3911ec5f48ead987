/* SPDX-License-Identifier: MIT */
/* The machine: hardware registry, kernel variables, kernel host information, device facts and
 * the host UUID. Facts come from the machine in use (qo/setup.h): the computer the process runs
 * on, or a machine profile. Every call reads afresh. */
#ifndef QO_MACHINE_H
#define QO_MACHINE_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* Hardware registry. Paths are plane-qualified: "IOService:/", "IODeviceTree:/cpus". */
typedef struct QoRegistryEntry *QoRegistryEntryRef;
/* The entry at `path`, owned (release with QoRegistryEntryRelease); NULL when it does not exist. */
QO_EXPORT QoRegistryEntryRef QoRegistryEntryFromPath(const char *path);
QO_EXPORT void QoRegistryEntryRelease(QoRegistryEntryRef entry);
/* Owned value of property `key`, or NULL. */
QO_EXPORT QoTypeRef QoRegistryEntryCopyProperty(QoRegistryEntryRef entry, QoStringRef key);
/* `key` on the entry, then on its descendants in `plane` depth first, in the registry's order. */
QO_EXPORT QoTypeRef QoRegistryEntrySearchProperty(QoRegistryEntryRef entry, const char *plane,
                                                  QoStringRef key);
/* All properties as an owned dictionary (key string to value), or NULL. */
QO_EXPORT QoDictionaryRef QoRegistryEntryCopyProperties(QoRegistryEntryRef entry);
/* The same reads of the entry at `path` without opening it: what opening the entry, reading
 * and releasing it gives (NULL when there is no entry). Internal to the library. */
QO_EXPORT QoTypeRef QoRegistryCopyPropertyAtPath(const char *path, QoStringRef key);
QO_EXPORT QoTypeRef QoRegistrySearchPropertyAtPath(const char *path, const char *plane,
                                                   QoStringRef key);
QO_EXPORT QoDictionaryRef QoRegistryCopyPropertiesAtPath(const char *path);

/* Kernel variables. 0 on success, with *oldlen set to the bytes written; -1 with errno set
 * otherwise (ENOENT for an unknown variable, ENOMEM for a buffer that is too short or a
 * value that does not fit its width). */
enum {
  kQoCtlHardware = 6,           /* the hardware group */
  kQoHardwareModel = 2,         /* its model identifier (text) */
  kQoHardwareBusFrequency = 14, /* its bus frequency in hertz (32-bit) */
  kQoHardwareMemorySize = 24    /* its installed memory in bytes (64-bit) */
};
QO_EXPORT int qo_sysctl(const int *name, unsigned int namelen, void *oldp, size_t *oldlen);
QO_EXPORT int qo_sysctlbyname(const char *name, void *oldp, size_t *oldlen);

/* The kernel's host basic information: twelve 32-bit words; word 6 (the seventh) is the
 * physical-processor count. 0 on success, otherwise a kernel error code (non-zero). */
enum { kQoHostBasicInfoCount = 12, kQoHostBasicInfoPhysicalCPUWord = 6 };
QO_EXPORT int QoHostBasicInfo(int32_t words[12]);

/* Device-facts service: an owned string answer for `key`, or NULL. */
QO_EXPORT QoStringRef QoDeviceFactCopyAnswer(QoStringRef key);

/* Host UUID: 0 with the 16 bytes filled, else an error number (errno style) whose text
 * strerror gives. `waitSeconds`/`waitNanoseconds` bound the wait (0, 0: do not wait). */
QO_EXPORT int QoHostUUIDBytes(uint8_t bytes[16], int64_t waitSeconds, int64_t waitNanoseconds);

/* Where each fact of the machine in use came from and why the sources tried before it gave
 * nothing, as JSON text (docs/linux.md), owned; made once for the machine. NULL on failure. */
QO_EXPORT QoStringRef QoMachineCopyFactSources(void);

/* Whether the machine in use is the computer the process runs on, read at "/" with its own
 * firmware tables (not a profile, another root or a table from a dump). */
QO_EXPORT bool QoMachineIsThisComputer(void);

QO_EXTERN_C_END

#endif
