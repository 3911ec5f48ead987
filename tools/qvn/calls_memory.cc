// `qvn call` entries for the memory and storage functions.
#include "calls.h"
#include "quorvane.h"

namespace {

using qvn_tool::ArgKind;
using qvn_tool::CallArgs;

// The two size parameters are kUInt64 and are read with UInt64, so that large values arrive whole:
// read with UInt32, 8589934592 would be cut to 0. The kind in the list and the accessor in the
// lambda have to be changed together.
const bool registered = qvn_tool::RegisterCalls({
    {"QVN_PhysicalMemorySize", {},
     [](const CallArgs&) { return qvn_tool::Unsigned(QVN_PhysicalMemorySize()); }},
    {"QVN_CopyRAMDescription", {ArgKind::kUInt64},
     [](const CallArgs& a) { return qvn_tool::OwnedString(QVN_CopyRAMDescription(a.UInt64(0))); }},
    {"QVN_CopyDiskSizeDescription", {ArgKind::kUInt64},
     [](const CallArgs& a) {
       return qvn_tool::OwnedString(QVN_CopyDiskSizeDescription(a.UInt64(0)));
     }},
    {"QVN_CopyCurrentRAMDescription", {},
     [](const CallArgs&) { return qvn_tool::OwnedString(QVN_CopyCurrentRAMDescription()); }},
    {"QVN_CopyCurrentRAMDescriptionWithType", {},
     [](const CallArgs&) {
       return qvn_tool::OwnedString(QVN_CopyCurrentRAMDescriptionWithType());
     }},
});

}  // namespace
