/*
 * Hands the processor functions to RegisterCalls during static initialization. Each entry's lambda
 * takes its arguments from CallArgs by position, calls the library and turns the result into a
 * CallResult with the adapter that fits its type and ownership.
 */
#include "calls.h"
#include "quorvane.h"

namespace {
using qvn_tool::ArgKind;
using qvn_tool::CallArgs;

const bool registered = qvn_tool::RegisterCalls({
    {"QVN_CopyCPUKind", {ArgKind::kBool},
     [](const CallArgs& a) { return qvn_tool::OwnedString(QVN_CopyCPUKind(a.Bool(0))); }},
    {"QVN_NumberOfCPUs", {},
     [](const CallArgs&) { return qvn_tool::Unsigned(QVN_NumberOfCPUs()); }},
    {"QVN_CPUSpeedInHz", {},
     [](const CallArgs&) { return qvn_tool::Unsigned(QVN_CPUSpeedInHz()); }},
    {"QVN_CopyCPUDescription", {ArgKind::kInt32, ArgKind::kUInt32, ArgKind::kOptionalString},
     [](const CallArgs& a) {
       // String(2) reads its slot without a range check, so values_ needs a third entry even when
       // the optional word is left out; that entry's string is null by default.
       return qvn_tool::OwnedString(QVN_CopyCPUDescription(a.Int32(0), a.UInt32(1), a.String(2)));
     }},
    {"QVN_CopyCurrentCPUDescription", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyCurrentCPUDescription()); }},
    {"QVN_GetCurrentCPUDescriptionWithFormat", {ArgKind::kUInt32},
     [](const CallArgs& a) {
       return qvn_tool::UnownedString(QVN_GetCurrentCPUDescriptionWithFormat(a.UInt32(0)));
     }},
    {"QVN_GetLocalizedCPUDescriptionForCPUDescription", {ArgKind::kString},
     [](const CallArgs& a) {
       // The result is a Get string, so its text is copied and the string is not released.
       return qvn_tool::UnownedString(
           QVN_GetLocalizedCPUDescriptionForCPUDescription(a.String(0)));
     }},
    {"QVN_GetLocalizedMarketingName", {},
     [](const CallArgs&) { return qvn_tool::UnownedString(QVN_GetLocalizedMarketingName()); }},
});
}  // namespace
