// SPDX-License-Identifier: MIT
// The record of where each of the host machine's facts came from, made from its fact rows:
// a row's sources are probed in the order its reader tries them, up to the one that gave the
// fact its value; each before it is recorded with why it gave nothing.
#ifndef QO_MACHINE_HOST_LINUX_HOST_RECORD_H
#define QO_MACHINE_HOST_LINUX_HOST_RECORD_H

#include "machine/fact_record.h"
#include "machine/host_linux/sources/host_files.h"
#include "machine/machine.h"

namespace qo::machine {

// `machine` answers the facts (whether each has a value); `files` are the ones it reads.
SourcesRecord MakeHostRecord(const Machine& machine, const HostFiles& files);

}  // namespace qo::machine

#endif
