// SPDX-License-Identifier: MIT
// The machine in use, published whole: readers take one acquire load and no lock. A library
// call takes the machine once, at its first read, and reads that machine to its end, however
// often another thread switches meanwhile. A machine that is replaced is freed once no call
// holds it and no registry entry opened on it is left.
#ifndef QO_MACHINE_MACHINE_REGISTRY_H
#define QO_MACHINE_MACHINE_REGISTRY_H

#include <memory>

#include "machine/machine.h"

namespace qo::machine {

// The machine in use (the host at "/" until a set-up call chooses another). Never null. Inside
// a library call, the same machine for the whole call.
const Machine& CurrentMachine();
// The same, shared: for what outlives the call (a registry entry).
std::shared_ptr<const Machine> CurrentMachineShared();
// Makes `machine` the machine in use; nullptr: the host at "/".
void PublishMachine(std::unique_ptr<const Machine> machine);
// The host at "/", made once.
const Machine& DefaultHostMachine();

}  // namespace qo::machine

#endif
