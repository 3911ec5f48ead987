// SPDX-License-Identifier: MIT
// Who the computer is: DMI identity files (sys/class/dmi/id), the device-tree model, the
// processor's brand string, and what the registry and device facts make of them.
#ifndef QO_MACHINE_HOST_LINUX_IDENTITY_H
#define QO_MACHINE_HOST_LINUX_IDENTITY_H

#include <optional>
#include <string>
#include <string_view>

#include "machine/host_linux/cpuinfo.h"
#include "machine/host_linux/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// A DMI identity file ("product_name"), trimmed; nullopt when unreadable (some need root),
// empty, not UTF-8, or one of the placeholders firmware leaves in unset fields.
std::optional<std::string> ReadDmiText(const HostFiles& files, std::string_view file);
// The device-tree model ("Raspberry Pi 4 Model B Rev 1.4").
std::optional<std::string> ReadDeviceTreeModel(const HostFiles& files);
// DMI product name, else the device-tree model.
std::optional<std::string> ReadProductName(const HostFiles& files);
// The product name and version ("ThinkCentre M920q 10RS"), for the marketing name.
std::optional<std::string> ReadMarketingName(const HostFiles& files);
// A maker's name as users know it ("Lenovo" for "LENOVO", "ASUS" for "ASUSTeK COMPUTER INC.");
// an unknown maker's text unchanged.
std::string TidyMakerName(std::string_view firmware_text);
// The product as its maker names it: the tidied maker and the product name ("Dell Latitude
// E4310"), or the product version for makers that keep a type number in the product name
// ("Lenovo ThinkPad T480"); where the product name is a placeholder, the board's maker and
// name; else the device-tree model; nullopt when none is stated.
std::optional<std::string> ReadMakersProductName(const HostFiles& files);

// The SMBIOS name of the DMI chassis type ("Rack Mount" for a rack-mount chassis).
std::optional<std::string> ReadChassisName(const HostFiles& files);
// DMI product UUID (root only), else etc/machine-id.
std::optional<UUIDBytes> ReadHostUUID(const HostFiles& files);

// The processor's brand string: CPUID on x86 for the real system, else the first
// "model name" of proc/cpuinfo.
std::optional<std::string> ReadProcessorBrand(const HostFiles& files, const CPUInfo& info);
// The two "cpu-type" bytes (minor, major) for a brand of the processor lines the kind table
// knows; nullopt for any other processor.
std::optional<Bytes> CPUTypeForBrand(std::string_view brand);
// The nominal clock in a brand string ("... @ 3.70GHz"), in hertz.
std::optional<uint64_t> NominalHzFromBrand(std::string_view brand);
// On the real x86 system: CPUID's base frequency (leaf 0x16), and the signature ("GenuineIntel
// 6 158": vendor, family, model).
std::optional<uint64_t> ReadCPUIDBaseHz(const HostFiles& files);
std::optional<std::string> ReadCPUIDSignature(const HostFiles& files);

}  // namespace qo::machine

#endif
