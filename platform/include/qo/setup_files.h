/* SPDX-License-Identifier: MIT */
/* Set-up of the files the platform reads (common/): the cap on each kind of file. */
#ifndef QO_SETUP_FILES_H
#define QO_SETUP_FILES_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* Every file the platform reads is capped by its kind; a longer file is unreadable. Tests lower
 * a cap to show that; a cap of 0 restores the default. */
typedef enum QoFileKind {
  kQoFileStringTable = 1, /* a bundle's string table (default 4 MiB) */
  kQoFileResource,        /* a bundle resource read through a stream (4 MiB) */
  kQoFileMachineProfile,  /* a machine-profile file (16 MiB) */
  kQoFileSysfsValue,      /* one value of sys/, proc/ or etc/ (4 KiB) */
  kQoFileSystemTable,     /* a kernel or udev table such as proc/meminfo (64 KiB) */
  kQoFileSmbiosTable,     /* the SMBIOS table (1 MiB) */
  kQoFileCPUInfo,         /* proc/cpuinfo, read from the front (16 KiB) */
  kQoFileIdDatabase       /* the PCI ID database, pci.ids (8 MiB) */
} QoFileKind;
QO_EXPORT void QoSetupLimitFileReads(QoFileKind kind, size_t cap);

QO_EXTERN_C_END

#endif
