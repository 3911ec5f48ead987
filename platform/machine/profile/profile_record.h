// SPDX-License-Identifier: MIT
// The record of where a machine profile's facts came from: each fact the host machine's rows
// name is the profile's member for it ("kernel.6.14", "registry.IOService:/.board-id"), or
// absent from the profile. A profile does not say whether its UUID is a firmware's or an
// installation's: the record's UUID source is unknown.
#ifndef QO_MACHINE_PROFILE_PROFILE_RECORD_H
#define QO_MACHINE_PROFILE_PROFILE_RECORD_H

#include "machine/fact_record.h"
#include "machine/machine.h"

namespace qo::machine {

SourcesRecord MakeProfileRecord(const Machine& profile_machine);

}  // namespace qo::machine

#endif
