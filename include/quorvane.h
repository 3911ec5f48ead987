/* SPDX-License-Identifier: MIT */
/* Quorvane: what this computer is, as texts for the system's own user interface and tools.
 *
 * Ownership: a function whose name holds Copy returns a string the caller owns and releases
 * with QoRelease; a function whose name begins with Get returns a string the caller does not
 * own (a constant, or an object parked in the calling thread's deferred-release pool, valid
 * until that pool drains). Arguments are never released. Constant strings survive any number
 * of releases. No function reports an error: each returns its documented fallback.
 * Every function may be called from any thread, also at the same time.
 *
 * This header is all a caller needs: it brings the object calls that read and release the
 * results (QoStringGetUTF8, QoStringGetUTF8Length, QoStringGetLength, QoRelease, QoRetain) and
 * the deferred-release pools (QoPoolPush, QoPoolPop) that hold the results of Get functions.
 * Of the platform calls these headers declare, the library exports those a caller needs: the
 * ones named here, QoStringMakeConstant, QoStringCreateWithCString, QoStringCreateWithBytes,
 * QoStringEqual, QoGetTypeKind, QoIsString, QoIsData, QoDataGetBytePtr, QoDataGetLength,
 * QoDeferRelease, the set-up calls of qo/setup.h, and the reading calls the qvn tool makes
 * itself: QoBundleGetWithIdentifier, QoBundleCopyLocalizedString, QoBundleCopyChosenLanguage,
 * QoRegistryEntryFromPath, QoRegistryEntryCopyProperty, QoRegistryEntryRelease and
 * qo_sysctlbyname. */
#ifndef QUORVANE_H
#define QUORVANE_H

#include <stdint.h>

#include "qo/base.h"
#include "qo/runtime.h"
#include "qo/string.h"

#if defined(__GNUC__)
#define QVN_EXPORT __attribute__((visibility("default")))
#else
#define QVN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A one-byte boolean: zero is false, any other value true. */
typedef unsigned char QVNBoolean;

/* ---- Processor ---------------------------------------------------------------------------- */

/* The bus frequency in hertz; 0 when the machine does not tell it. */
QVN_EXPORT uint32_t QVN_BusSpeedInHz(void);
/* The bus speed text for `hz` ("133 MHz", "2.66 GHz"), localized; "Quorvane" without the
 * library bundle. */
QVN_EXPORT QoStringRef QVN_CopyBusSpeedDescription(uint32_t hz);
QVN_EXPORT QoStringRef QVN_CopyCurrentBusSpeedDescription(void);

/* The installed processor's kind ("Quad-Core Intel Core i7"), untranslated; with `technical`
 * the technical name where one is known. NULL when the processor is not recognized. */
QVN_EXPORT QoStringRef QVN_CopyCPUKind(QVNBoolean technical);

/* The processor count (1 when the machine does not tell it). */
QVN_EXPORT uint32_t QVN_NumberOfCPUs(void);
/* The processor clock in hertz, at most 4294967295; 0 when unknown. */
QVN_EXPORT uint32_t QVN_CPUSpeedInHz(void);
/* "2 x 2.66 GHz Quad-Core Intel Xeon" for count 2. `kind` may be NULL ("Unknown"); a kind that
 * already names a speed (contains "hz" in any case) is used without a speed text. Counts 1 to 4
 * use their own formats; a count of 5 or more uses the N-count format ("8 x 2.4 GHz ..."), as
 * does a count whose own format cannot be expanded; a count of 0 or below gives the speed and
 * kind alone. "Quorvane" without the library bundle. */
QVN_EXPORT QoStringRef QVN_CopyCPUDescription(int32_t count, uint32_t hz, QoStringRef kind);
QVN_EXPORT QoStringRef QVN_CopyCurrentCPUDescription(void);
/* Format word: 0 the translated kind alone; 2 speed, kind and the real count; any other value
 * speed and kind with count 1; bit 0x10000 asks for the technical name. Not owned. */
QVN_EXPORT QoStringRef QVN_GetCurrentCPUDescriptionWithFormat(uint32_t format);
/* The translation of a processor description; the description itself when there is none.
 * A NULL description gives "Unknown". Not owned. */
QVN_EXPORT QoStringRef QVN_GetLocalizedCPUDescriptionForCPUDescription(QoStringRef description);
/* Prepares the processor formats; always the constant empty string. */
QVN_EXPORT QoStringRef QVN_GetLocalizedMarketingName(void);

/* ---- Memory and storage ------------------------------------------------------------------- */

/* Bytes of physical memory; 0 when unknown. */
QVN_EXPORT uint64_t QVN_PhysicalMemorySize(void);
/* Memory size text in steps of 1024 ("8 GB", "1.5 TB"); "Quorvane" without the registered
 * library bundle. */
QVN_EXPORT QoStringRef QVN_CopyRAMDescription(uint64_t bytes);
/* Disk size text in steps of 1000 ("500 GB", "18.45 EB"); "Quorvane" without the registered
 * library bundle. */
QVN_EXPORT QoStringRef QVN_CopyDiskSizeDescription(uint64_t bytes);
/* The memory size text and the module speed ("8 GB 1600 MHz"); the size text alone when the
 * speed is not known; NULL only when the size text cannot be made. */
QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescription(void);
/* The memory size text, module speed and module type ("8 GB 1600 MHz DDR3"); without a type
 * the line with the speed, as a new string; NULL only when that line cannot be made. */
QVN_EXPORT QoStringRef QVN_CopyCurrentRAMDescriptionWithType(void);

/* ---- Identity ----------------------------------------------------------------------------- */

/* The localized model name, or with `raw` the model identifier ("TivForge10,1"); never NULL. */
QVN_EXPORT QoStringRef QVN_CopyComputerModelName(QVNBoolean raw);
/* The hardware serial number, or NULL. */
QVN_EXPORT QoStringRef QVN_CopyIOPlatformSerialNumberString(void);
/* The serial number, or the localized "NotFound" text; never NULL. */
QVN_EXPORT QoStringRef QVN_CopyFormattedSerialNumber(void);
/* The short configuration code of this machine, or NULL. */
QVN_EXPORT QoStringRef QVN_CopyMachineConfigurationCode(void);
/* The board identifier (rack-mount boards told apart); "Unknown" when there is none. Not owned. */
QVN_EXPORT QoStringRef QVN_GetComputerUniqueIdentfier(void);
/* The host's hardware UUID as 36 upper-case characters, or NULL. */
QVN_EXPORT QoStringRef QVN_CopyHostUUID(void);
/* True when every bit of `mask` is a feature of this platform (mask 2: memory not upgradable). */
QVN_EXPORT QVNBoolean QVN_IsPlatformFeatureEnabled(uint32_t mask);
QVN_EXPORT QVNBoolean QVN_PhysicalMemoryIsUpgradable(void);

/* ---- The rest of the computer (version QUORVANE_1) ---------------------------------------- */

/* The display controllers by name ("Intel UHD Graphics 620"), discrete ones first, joined as
 * the language joins a list; a controller no database names by its ids ("1f4a:3e92"). NULL
 * when the machine states none. */
QVN_EXPORT QoStringRef QVN_CopyGraphicsDescription(void);
/* The fixed disks by capacity (the disk-size text) and kind, solid-state ones first, joined by
 * "+" ("512 GB SSD", "1 TB SSD + 2 TB HDD"). NULL when the machine states none. */
QVN_EXPORT QoStringRef QVN_CopyStorageDescription(void);
/* The firmware's vendor, version and release date ("Halvern 1.24.0 (2023-05-12)"), those
 * stated. NULL when the machine states none. */
QVN_EXPORT QoStringRef QVN_CopyFirmwareDescription(void);
/* The container ("Docker Container") or else the virtual machine ("KVM Virtual Machine") the
 * system runs in; the empty string on bare metal. Never NULL. */
QVN_EXPORT QoStringRef QVN_CopyVirtualizationDescription(void);

/* ---- The record of sources (version QUORVANE_1_SOURCES) ------------------------------------ */

/* Where each fact of the machine came from and, for every source tried before it that gave
 * nothing, why, as one line of JSON text (owned): {"facts": {fact: {"from": text or null,
 * "tried": [{"source": text, "reason": word, "cause": word}]}}, "uuid_source": "firmware",
 * "machine-id" or null}. Reasons: absent, permission, placeholder, unparseable, too-large,
 * not-applicable (docs/linux.md). Made once for the machine; NULL only when memory runs out. */
QVN_EXPORT QoStringRef QVN_CopyFactSources(void);

/* ---- The summary (version QUORVANE_1_SUMMARY) ---------------------------------------------- */

/* The whole computer in one call, owned, exactly as `qvn info` shows it, in the form named:
 * "text" the aligned lines of the summary in the chosen language (control characters of the
 * values escaped, a mark and a footnote where only root could read more on this computer);
 * "explain" the same with each fact's sources under its line; "json" one JSON object on one
 * line (schema 1, docs/qvn.md); "prometheus" metrics in the Prometheus text format. Each form
 * ends with a line end. NULL for a NULL or unknown form, or when memory runs out. */
QVN_EXPORT QoStringRef QVN_CopyComputerSummary(const char *form);

#ifdef __cplusplus
}
#endif

#endif
