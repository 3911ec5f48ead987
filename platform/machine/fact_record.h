// SPDX-License-Identifier: MIT
// The record of where each of a machine's facts came from and, for every source tried before
// it that gave nothing, why. A machine makes its record once and keeps it; the record's JSON
// text is what QVN_CopyFactSources hands out and what a host machine's profile dump holds.
#ifndef QO_MACHINE_FACT_RECORD_H
#define QO_MACHINE_FACT_RECORD_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qo/sources_record.hpp"

namespace qo::machine {

// Why a source gave nothing; the words of the record are fixed (SourceReasonWord).
enum class SourceReason : uint8_t {
  kAbsent,         // not there
  kPermission,     // there, but this user may not read it (root may)
  kPlaceholder,    // the firmware left a placeholder ("To Be Filled By O.E.M.", blank, zeros)
  kUnparseable,    // there, but not in a form the reader understands
  kTooLarge,       // longer than the bound reads of its kind stop at
  kNotApplicable,  // does not exist on this architecture or for a root other than "/"
};

// The likely cause of an absent or inapplicable source, where one is known.
enum class AbsentCause : uint8_t {
  kNone,
  kNoFirmwareTables,  // the kernel shows no SMBIOS/DMI tables
  kVirtualMachine,    // ... and the processor says it runs under a hypervisor
  kContainer,         // ... and the system is a container
  kArchitecture,      // the processor's architecture has no such source
  kOtherRoot,         // the source is the running processor's, not the one below the root
};

struct TriedSource {
  std::string source;
  SourceReason reason = SourceReason::kAbsent;
  AbsentCause cause = AbsentCause::kNone;
};

struct FactRecord {
  std::string fact;                 // the fact's key ("6.14", "IOPlatformSerialNumber")
  std::optional<std::string> from;  // the source of its value; nullopt when it has none
  std::vector<TriedSource> tried;   // the sources tried before, in order, with why
};

struct SourcesRecord {
  std::vector<FactRecord> facts;
  // Where the host UUID came from: "firmware" or "machine-id"; nullopt without a UUID.
  std::optional<std::string> uuid_source;
};

std::string_view SourceReasonWord(SourceReason reason);
std::string_view AbsentCauseWord(AbsentCause cause);  // empty for kNone

// The record in words: the facts in the record's order, a fact listed twice keeping its first
// place and its last value.
MachineSources MakeMachineSources(const SourcesRecord& record);

// A record kept as JSON text (a profile dumped from a computer): the text, kept as it stands,
// and what it says of each fact, read leniently (a member of the wrong kind reads as absent).
MachineSources ReadMachineSources(std::string json);

}  // namespace qo::machine

#endif
