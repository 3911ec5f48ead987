# SPDX-License-Identifier: MIT
"""The rest of the computer: graphics, storage, firmware, virtualization and the operating
system, as typed records of the raw values the machine states.

The records are read from the registry properties and the kernel variable the library's texts
are made of, as ``qvn info`` reads them; their fields are the members of ``qvn info --json``.
"""

from __future__ import annotations

import ctypes
import dataclasses
from typing import Any, Dict, List, Optional, Tuple

from ._native import constant, library
from ._words import tool_text


@dataclasses.dataclass(frozen=True)
class Gpu:
    """A display controller: its PCI ids in four lower-case hexadecimal digits ("0000" where
    the machine states none, as on a device-tree GPU), its name and its kind ("integrated"
    or "discrete"); None for what the machine does not state."""

    vendor_id: str
    device_id: str
    name: Optional[str]
    kind: Optional[str]


@dataclasses.dataclass(frozen=True)
class Disk:
    """A fixed disk: its capacity in bytes, its kind ("SSD" or "HDD") and its model."""

    bytes: int
    kind: Optional[str]
    model: Optional[str]


@dataclasses.dataclass(frozen=True)
class FirmwareFields:
    """The firmware's vendor, version and release date (YYYY-MM-DD), those stated."""

    vendor: Optional[str]
    version: Optional[str]
    date: Optional[str]


@dataclasses.dataclass(frozen=True)
class VirtualizationIds:
    """The id words of the hypervisor ("kvm") and of the container ("docker") the system runs
    in, as systemd-detect-virt names them; None for what is not there."""

    hypervisor: Optional[str]
    container: Optional[str]


@dataclasses.dataclass(frozen=True)
class OsRelease:
    """The operating system's PRETTY_NAME and the kernel's release."""

    pretty_name: Optional[str]
    kernel_release: Optional[str]


def record_json(record: Any) -> Dict[str, Any]:
    """The members ``qvn info --json`` writes for a record."""
    return dataclasses.asdict(record)


def records_json(records: Tuple[Any, ...]) -> List[Dict[str, Any]]:
    """The JSON list ``qvn info --json`` writes for a list of records."""
    return [record_json(record) for record in records]


def _property_bytes(path: str, key: str) -> Optional[bytes]:
    """The registry property's value as bytes (byte data, or a string's UTF-8); None when
    the entry or the property is absent or of another kind."""
    lib = library()
    entry = lib.QoRegistryEntryFromPath(path.encode())
    if not entry:
        return None
    try:
        value = lib.QoRegistryEntryCopyProperty(entry, constant(key))
    finally:
        lib.QoRegistryEntryRelease(entry)
    if not value:
        return None
    try:
        if lib.QoIsData(value):
            return ctypes.string_at(lib.QoDataGetBytePtr(value), lib.QoDataGetLength(value))
        if lib.QoIsString(value):
            return ctypes.string_at(lib.QoStringGetUTF8(value), lib.QoStringGetUTF8Length(value))
        return None
    finally:
        lib.QoRelease(value)


def _decode(data: bytes) -> str:
    return data.decode("utf-8", errors="replace")


def _property_text(path: str, key: str) -> Optional[str]:
    """A text property; None when absent or empty."""
    data = _property_bytes(path, key)
    return _decode(data) if data else None


def _texts(data: Optional[bytes]) -> List[Optional[str]]:
    """Zero-terminated texts one after another; an empty one is None."""
    if not data:
        return []
    parts = data.split(b"\0")
    if data.endswith(b"\0"):
        parts.pop()
    return [_decode(part) if part else None for part in parts]


def _big_endian(data: Optional[bytes], width: int) -> List[int]:
    """Unsigned big-endian numbers of `width` bytes one after another (a partial one left out)."""
    if not data:
        return []
    return [int.from_bytes(data[at:at + width], "big")
            for at in range(0, len(data) - width + 1, width)]


def _at(items: List[Optional[str]], index: int) -> Optional[str]:
    return items[index] if index < len(items) else None


def _kernel_text(name: str) -> Optional[str]:
    """A text kernel variable by name; None when the machine does not state it."""
    text = ctypes.create_string_buffer(256)
    length = ctypes.c_size_t(len(text) - 1)
    if library().qo_sysctlbyname(name.encode(), text, ctypes.byref(length)) != 0:
        return None
    value = text.raw[:length.value].split(b"\0", 1)[0]
    return _decode(value) if value else None


def gpus() -> Optional[Tuple[Gpu, ...]]:
    """The display controllers the machine states; None when it states none."""
    path = "IODeviceTree:/graphics"
    names = _texts(_property_bytes(path, "gpu-names"))
    kinds = _texts(_property_bytes(path, "gpu-kinds"))
    ids = _big_endian(_property_bytes(path, "gpu-ids"), 4)
    records = tuple(
        Gpu(vendor_id=f"{(ids[i] >> 16) & 0xFFFF:04x}" if i < len(ids) else "0000",
            device_id=f"{ids[i] & 0xFFFF:04x}" if i < len(ids) else "0000",
            name=_at(names, i), kind=_at(kinds, i))
        for i in range(max(len(names), len(ids))))
    return records or None


def disks() -> Optional[Tuple[Disk, ...]]:
    """The fixed disks the machine states; None when it states none."""
    path = "IODeviceTree:/storage"
    sizes = _big_endian(_property_bytes(path, "disk-sizes"), 8)
    kinds = _texts(_property_bytes(path, "disk-kinds"))
    models = _texts(_property_bytes(path, "disk-models"))
    records = tuple(Disk(bytes=size, kind=_at(kinds, i), model=_at(models, i))
                    for i, size in enumerate(sizes))
    return records or None


def firmware_fields() -> Optional[FirmwareFields]:
    """The firmware's fields the machine states; None when it states none."""
    path = "IODeviceTree:/efi"
    fields = FirmwareFields(vendor=_property_text(path, "firmware-vendor"),
                            version=_property_text(path, "firmware-version"),
                            date=_property_text(path, "firmware-date"))
    return fields if fields != FirmwareFields(None, None, None) else None


def virtualization_ids() -> Optional[VirtualizationIds]:
    """The hypervisor and container the machine states; None on bare metal."""
    ids = VirtualizationIds(hypervisor=_property_text("IOService:/", "hypervisor"),
                            container=_property_text("IOService:/", "container"))
    return ids if ids != VirtualizationIds(None, None) else None


def os_release() -> Optional[OsRelease]:
    """The operating system's name and the kernel's release; None when neither is stated."""
    release = OsRelease(pretty_name=_property_text("IOService:/", "os-name"),
                        kernel_release=_kernel_text("kern.osrelease"))
    return release if release != OsRelease(None, None) else None


def operating_system_text(release: Optional[OsRelease]) -> Optional[str]:
    """The summary's text: the name, then "kernel" and the release in the language in use."""
    if release is None or release.kernel_release is None:
        return None if release is None else release.pretty_name
    kernel = f"{tool_text('Kernel')} {release.kernel_release}"
    return kernel if release.pretty_name is None else f"{release.pretty_name}, {kernel}"
