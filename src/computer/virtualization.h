// SPDX-License-Identifier: MIT
// The virtual machine or container the system runs in, named for people.
#ifndef QVN_COMPUTER_VIRTUALIZATION_H
#define QVN_COMPUTER_VIRTUALIZATION_H

#include "frame/ref.h"

namespace qvn::computer {

// "KVM Virtual Machine" for the hypervisor the machine states ("hypervisor" of IOService:/);
// an empty Ref when it states none.
frame::StringRef CopyVirtualMachineName();
// "Docker Container" for the stated container; an empty Ref when it states none.
frame::StringRef CopyContainerName();

// The product names of the stated container ("Docker") and hypervisor ("KVM"); an empty Ref
// for none.
frame::StringRef CopyContainerProduct();
frame::StringRef CopyHypervisorProduct();

// The name people know for an id word of systemd-detect-virt ("kvm" is "KVM"); an unknown
// word as it stands.
frame::StringRef CopyVirtualizationProductName(QoStringRef id);

}  // namespace qvn::computer

#endif
