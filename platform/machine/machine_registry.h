// SPDX-License-Identifier: MIT
// The machine in use, published whole: readers take one acquire load and no lock; a machine
// that is replaced stays alive until the process exits, so a call in flight never sees it freed.
#ifndef QO_MACHINE_MACHINE_REGISTRY_H
#define QO_MACHINE_MACHINE_REGISTRY_H

#include <memory>

#include "machine/machine.h"

namespace qo::machine {

// The machine in use (the host at "/" until a set-up call chooses another). Never null.
const Machine& CurrentMachine();
// Makes `machine` the machine in use; nullptr: the host at "/".
void PublishMachine(std::unique_ptr<const Machine> machine);
// The host at "/", made once.
const Machine& DefaultHostMachine();

}  // namespace qo::machine

#endif
