/* SPDX-License-Identifier: MIT */
/* Set-up calls a program or a test makes before (or between) calls into libraries that use the
 * platform, and the hooks tests use to observe and disturb it. Every setting is published whole:
 * a thread calling in while another changes a setting sees either the old or the new value. */
#ifndef QO_SETUP_H
#define QO_SETUP_H

#include "qo/base.h"
#include "qo/format.h"

QO_EXTERN_C_BEGIN

/* Which machine answers the registry, kernel, device-facts and UUID calls. */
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

/* Bundles by identifier. Registering replaces any bundle under the identifier; NULL path
 * removes it. Returns false when the path is not a directory (nothing is registered then). */
QO_EXPORT bool QoSetupRegisterBundle(const char *identifier, const char *path);
/* The fallback path a library should use for its bundle: the override set here for the
 * identifier, else `compiledDefault`. */
QO_EXPORT void QoSetupSetFallbackPath(const char *identifier, const char *path);
QO_EXPORT const char *QoSetupGetFallbackPath(const char *identifier, const char *compiledDefault);

/* Preferred languages, in order ("de-CH,fr"); NULL returns to the process environment
 * (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). An entry over 64 bytes is skipped; a list over 4 KiB
 * or 32 entries counts as NULL, and such an environment variable as unset (docs/limits.md). */
QO_EXPORT void QoSetupSetPreferredLanguages(const char *commaSeparated);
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

/* Makes a step of QoFormatLocalizedDecimal yield nothing (kQoDecimalStepNone: none fails). */
QO_EXPORT void QoSetupFailDecimalStep(QoDecimalStep step);

QO_EXTERN_C_END

#endif
