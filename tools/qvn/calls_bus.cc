/*
 * Hands the bus-speed functions to RegisterCalls during static initialization, each as a name, its
 * parameter kinds and a lambda that makes the call and wraps the result.
 */
#include "calls.h"
#include "quorvane.h"

namespace {
using qvn_tool::ArgKind;
using qvn_tool::CallArgs;

const bool registered = qvn_tool::RegisterCalls({
    {"QVN_BusSpeedInHz", {},
     [](const CallArgs&) { return qvn_tool::Unsigned(QVN_BusSpeedInHz()); }},
    {"QVN_CopyBusSpeedDescription", {ArgKind::kUInt32},
     [](const CallArgs& a) { return qvn_tool::OwnedString(QVN_CopyBusSpeedDescription(a.UInt32(0))); }},
    {"QVN_CopyCurrentBusSpeedDescription", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyCurrentBusSpeedDescription()); }},
});
}  // namespace
