// `qvn call` entries for the machine-identity functions.
#include "calls.h"
#include "quorvane.h"

namespace {

using qvn_tool::ArgKind;
using qvn_tool::CallArgs;

// The adapter has to match the ownership of the result: the Copy functions go through OwnedString,
// which releases the string, and the Get function through UnownedString, since releasing a string
// the caller does not own would upset its count. Each lambda reads its argument by its index in
// the kinds list. Bool passes on only the lowest byte, so 256 arrives as 0 and 257 as 1.
const bool registered = qvn_tool::RegisterCalls({
    {"QVN_CopyComputerModelName", {ArgKind::kBool},
     [](const CallArgs& a) { return qvn_tool::OwnedString(QVN_CopyComputerModelName(a.Bool(0))); }},
    {"QVN_CopyIOPlatformSerialNumberString", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyIOPlatformSerialNumberString()); }},
    {"QVN_CopyFormattedSerialNumber", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyFormattedSerialNumber()); }},
    {"QVN_CopyMachineConfigurationCode", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyMachineConfigurationCode()); }},
    {"QVN_GetComputerUniqueIdentfier", {},
     [](const CallArgs&) { return qvn_tool::UnownedString(QVN_GetComputerUniqueIdentfier()); }},
    {"QVN_CopyHostUUID", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyHostUUID()); }},
    {"QVN_IsPlatformFeatureEnabled", {ArgKind::kUInt32},
     [](const CallArgs& a) { return qvn_tool::Boolean(QVN_IsPlatformFeatureEnabled(a.UInt32(0))); }},
    {"QVN_PhysicalMemoryIsUpgradable", {},
     [](const CallArgs&) { return qvn_tool::Boolean(QVN_PhysicalMemoryIsUpgradable()); }},
});

}  // namespace
