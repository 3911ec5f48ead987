/* SPDX-License-Identifier: MIT */
/* Set-up of the machine (machine/): which machine answers the registry, kernel, device-facts and
 * UUID calls. */
#ifndef QO_SETUP_MACHINE_H
#define QO_SETUP_MACHINE_H

#include "qo/base.h"

QO_EXTERN_C_BEGIN

/* Loads a machine profile (JSON); on failure returns false and writes a message naming the
 * member and the problem into error (NUL-terminated, truncated to errorSize). The machine in
 * use is then unchanged: a profile is never half loaded. */
QO_EXPORT bool QoSetupUseMachineProfileFile(const char *path, char *error, size_t errorSize);
QO_EXPORT bool QoSetupUseMachineProfileText(const char *json, size_t length, char *error,
                                            size_t errorSize);
/* Reads a profile from `fd` (standard input, a pipe; left open, owned by the caller) to its end,
 * at most the machine-profile cap of bytes, then loads it as above. A longer or endless source
 * fails as unreadable once the cap is passed; messages start with "standard input: " for fd 0,
 * "descriptor N: " otherwise. */
QO_EXPORT bool QoSetupUseMachineProfileStream(int fd, char *error, size_t errorSize);
/* The computer the process runs on, reading below `root` ("/" or NULL for the real system;
 * a directory holding a fake sys/, proc/, etc/ for tests). */
QO_EXPORT void QoSetupUseHostMachine(const char *root);
/* The same, checked: `root` must be a directory that can be read (NULL or "/": the real
 * system), and `smbiosDumpPath`, when not NULL, a file as `dmidecode --dump-bin` writes it (or a
 * bare SMBIOS table), whose table then replaces the machine's own, DMI identity included (the
 * other facts still come from below root).
 * On failure returns false with a message naming the directory or file, and the machine in use
 * is unchanged. A host machine reads its firmware facts (SMBIOS table, DMI identity) once, on
 * first use; each set-up call makes a new one that reads them again. */
QO_EXPORT bool QoSetupUseHostMachineAt(const char *root, const char *smbiosDumpPath, char *error,
                                       size_t errorSize);
/* The machine in use written as a machine profile (JSON text), owned. */
QO_EXPORT QoStringRef QoSetupCopyMachineProfile(void);

QO_EXTERN_C_END

#endif
