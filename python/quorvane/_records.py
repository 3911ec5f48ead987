# SPDX-License-Identifier: MIT
"""The typed records of the summary: the raw values of graphics, storage, firmware,
virtualization and the operating system, and where each fact came from. Each is a frozen
dataclass whose fields are the members ``qvn info --json`` writes for it."""

from __future__ import annotations

import warnings

# typing and dataclasses are imported for the type checker only: they would cost every import
# of the package milliseconds. When the package runs, the records are made by _frozen's
# dataclass, which dataclasses' functions see as the frozen dataclasses the checker sees.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from dataclasses import dataclass
    from typing import Optional, Tuple
else:
    from ._frozen import dataclass


@dataclass(frozen=True)
class GPU:
    """A display controller: its PCI ids in four lower-case hexadecimal digits ("0000" where
    the machine states none, as on a device-tree GPU), its name and its kind ("integrated"
    or "discrete"); None for what the machine does not state."""

    vendor_id: str
    device_id: str
    name: Optional[str]
    kind: Optional[str]


@dataclass(frozen=True)
class Disk:
    """A fixed disk: its capacity in bytes (the JSON's "bytes"), its kind ("SSD" or "HDD")
    and its model."""

    size: int
    kind: Optional[str]
    model: Optional[str]

    @property
    def bytes(self) -> int:
        """The capacity in bytes under its former name (deprecated: use `size`)."""
        warnings.warn("Disk.bytes is deprecated; use Disk.size", DeprecationWarning,
                      stacklevel=2)
        return self.size


@dataclass(frozen=True)
class FirmwareFields:
    """The firmware's vendor, version and release date (YYYY-MM-DD), those stated."""

    vendor: Optional[str]
    version: Optional[str]
    date: Optional[str]


@dataclass(frozen=True)
class VirtualizationIDs:
    """The id words of the hypervisor ("kvm") and of the container ("docker") the system runs
    in, as systemd-detect-virt names them; None for what is not there."""

    hypervisor: Optional[str]
    container: Optional[str]


@dataclass(frozen=True)
class OSRelease:
    """The operating system's PRETTY_NAME and the kernel's release."""

    pretty_name: Optional[str]
    kernel_release: Optional[str]


@dataclass(frozen=True)
class TriedSource:
    """A source tried before the fact's value was found, and why it gave nothing: its
    `reason` (absent, permission, placeholder, unparseable, too-large, not-applicable) and,
    where one is known, the likely `cause` (no-firmware-tables, virtual-machine, ...)."""

    source: str
    reason: str
    cause: Optional[str] = None


@dataclass(frozen=True)
class FactOrigin:
    """Where a fact's value was read from (`read_from`, the JSON's "from"; None when no source
    gave one) and the sources tried before it."""

    read_from: Optional[str] = None
    tried: Tuple[TriedSource, ...] = ()
