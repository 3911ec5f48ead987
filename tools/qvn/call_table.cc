// SPDX-License-Identifier: MIT
// The 29 exported functions `qvn call` can make, by subsystem, each with the kinds of its
// parameters and an adapter that makes the call and turns the result into a CallResult.
#include "calls.h"
#include "quorvane.h"

namespace qvn_tool {

// Describes each callable function as data, so that a call can be found by name and made through
// one signature, whatever its C parameters are. A row's kinds say how the words are to be read,
// and its adapter reads the same positions through CallArgs, which checks neither index nor kind,
// so the two must agree. The adapter then hands the raw result to the wrapper that fits its type
// and ownership. Table() in calls.cc takes this list once and indexes it by name.
std::vector<CallSpec> ExportedCalls() {
  using A = const CallArgs&;
  // Results of Copy functions go through OwnedString, which releases the object once its text is
  // read, and those of Get functions through UnownedString, which leaves it alone. Swapping the
  // two would leak the first or release an object the caller does not own. Names must differ,
  // because Table() keeps the first row of a name and drops later ones.
  return {
      // Processor.
      {"QVN_BusSpeedInHz", {}, [](A) { return Unsigned(QVN_BusSpeedInHz()); }},
      {"QVN_CopyBusSpeedDescription",
       {ArgKind::kUInt32},
       [](A a) { return OwnedString(QVN_CopyBusSpeedDescription(a.UInt32(0))); }},
      {"QVN_CopyCurrentBusSpeedDescription",
       {},
       [](A) { return OwnedString(QVN_CopyCurrentBusSpeedDescription()); }},
      {"QVN_CopyCPUKind",
       {ArgKind::kBool},
       [](A a) { return OwnedString(QVN_CopyCPUKind(a.Bool(0))); }},
      {"QVN_NumberOfCPUs", {}, [](A) { return Unsigned(QVN_NumberOfCPUs()); }},
      {"QVN_CPUSpeedInHz", {}, [](A) { return Unsigned(QVN_CPUSpeedInHz()); }},
      {"QVN_CopyCPUDescription",
       {ArgKind::kInt32, ArgKind::kUInt32, ArgKind::kOptionalString},
       [](A a) {
         // Position 0 is read from the signed member and position 1 from the unsigned one,
         // matching the kinds above. String(2) is null when the third word is left out. Only the
         // result is released; the argument stays the tool's.
         return OwnedString(QVN_CopyCPUDescription(a.Int32(0), a.UInt32(1), a.String(2)));
       }},
      {"QVN_CopyCurrentCPUDescription",
       {},
       [](A) { return OwnedString(QVN_CopyCurrentCPUDescription()); }},
      {"QVN_GetCurrentCPUDescriptionWithFormat",
       {ArgKind::kUInt32},
       [](A a) { return UnownedString(QVN_GetCurrentCPUDescriptionWithFormat(a.UInt32(0))); }},
      {"QVN_GetLocalizedCPUDescriptionForCPUDescription",
       {ArgKind::kString},
       [](A a) {
         // The wrapper stores the text in the CallResult's own string, so the answer does not
         // depend on the returned object afterwards.
         return UnownedString(QVN_GetLocalizedCPUDescriptionForCPUDescription(a.String(0)));
       }},
      {"QVN_GetLocalizedMarketingName",
       {},
       [](A) { return UnownedString(QVN_GetLocalizedMarketingName()); }},
      // Memory and storage.
      {"QVN_PhysicalMemorySize", {}, [](A) { return Unsigned(QVN_PhysicalMemorySize()); }},
      {"QVN_CopyRAMDescription",
       {ArgKind::kUInt64},
       [](A a) { return OwnedString(QVN_CopyRAMDescription(a.UInt64(0))); }},
      {"QVN_CopyDiskSizeDescription",
       {ArgKind::kUInt64},
       [](A a) { return OwnedString(QVN_CopyDiskSizeDescription(a.UInt64(0))); }},
      {"QVN_CopyCurrentRAMDescription",
       {},
       [](A) { return OwnedString(QVN_CopyCurrentRAMDescription()); }},
      {"QVN_CopyCurrentRAMDescriptionWithType",
       {},
       [](A) { return OwnedString(QVN_CopyCurrentRAMDescriptionWithType()); }},
      // Identity.
      {"QVN_CopyComputerModelName",
       {ArgKind::kBool},
       [](A a) { return OwnedString(QVN_CopyComputerModelName(a.Bool(0))); }},
      {"QVN_CopyIOPlatformSerialNumberString",
       {},
       [](A) { return OwnedString(QVN_CopyIOPlatformSerialNumberString()); }},
      {"QVN_CopyFormattedSerialNumber",
       {},
       [](A) { return OwnedString(QVN_CopyFormattedSerialNumber()); }},
      {"QVN_CopyMachineConfigurationCode",
       {},
       [](A) { return OwnedString(QVN_CopyMachineConfigurationCode()); }},
      {"QVN_GetComputerUniqueIdentfier",
       {},
       [](A) { return UnownedString(QVN_GetComputerUniqueIdentfier()); }},
      {"QVN_CopyHostUUID", {}, [](A) { return OwnedString(QVN_CopyHostUUID()); }},
      {"QVN_CopyFactSources", {}, [](A) { return OwnedString(QVN_CopyFactSources()); }},
      {"QVN_CopyComputerSummary",
       {ArgKind::kOptionalString},
       [](A a) {
         // The form is passed as a C string, so the argument object is unwrapped first. A left-out
         // word stays null, and the null object is not asked for its text.
         return OwnedString(QVN_CopyComputerSummary(
             a.String(0) != nullptr ? QoStringGetUTF8(a.String(0)) : nullptr));
       }},
      {"QVN_IsPlatformFeatureEnabled",
       {ArgKind::kUInt32},
       [](A a) { return Boolean(QVN_IsPlatformFeatureEnabled(a.UInt32(0))); }},
      {"QVN_PhysicalMemoryIsUpgradable",
       {},
       [](A) { return Boolean(QVN_PhysicalMemoryIsUpgradable()); }},
      {"QVN_CopyFirmwareDescription",
       {},
       [](A) { return OwnedString(QVN_CopyFirmwareDescription()); }},
      {"QVN_CopyGraphicsDescription",
       {},
       [](A) { return OwnedString(QVN_CopyGraphicsDescription()); }},
      {"QVN_CopyStorageDescription",
       {},
       [](A) { return OwnedString(QVN_CopyStorageDescription()); }},
      {"QVN_CopyVirtualizationDescription",
       {},
       [](A) { return OwnedString(QVN_CopyVirtualizationDescription()); }},
  };
}

}  // namespace qvn_tool
