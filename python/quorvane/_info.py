# SPDX-License-Identifier: MIT
"""``info()``: the computer's summary, the facts ``qvn info --json`` reports (schema 1)."""

from __future__ import annotations

import contextlib
import ctypes
import dataclasses
import json
import sys
import types
import unicodedata
from typing import Any, Dict, FrozenSet, Iterator, List, Mapping, Optional, Tuple, Union

from . import _computer as computer
from . import _functions as qvn
from ._computer import Disk, FirmwareFields, Gpu, OsRelease, VirtualizationIds
from ._native import WRITER_HOOK, constant, library, take_owned
from ._sources import FactOrigin, explanation, parse_record
from ._setup import PathLike, _lock, use_host, use_languages, use_locale, use_profile
from ._words import tool_text

SCHEMA = 1

# The library's text for a missing model identifier or board identifier.
_LIBRARY_UNKNOWN = "Unknown"


@dataclasses.dataclass(frozen=True)
class Info:
    """What the computer is: each fact's display text (in the chosen language and locale)
    beside its raw value; None for a fact the machine does not state. The facts of the rest of
    the computer (graphics to operating system) have typed records as their raw values.
    `sources` tells, for each line by its key ("model_name", "packages", ...), where its
    value came from and why the sources tried before it gave nothing; `uuid_source` is
    "firmware" or "machine-id" where the host says which gave the hardware UUID."""

    model_name: Optional[str]
    model_identifier: Optional[str]
    processor: Optional[str]
    cpu_hz: Optional[int]
    packages: Optional[int]
    cores: Optional[int]
    logical_cpus: Optional[int]
    memory: Optional[str]
    memory_bytes: Optional[int]
    memory_upgradable: Optional[bool]
    bus_speed: Optional[str]
    bus_hz: Optional[int]
    serial_number: Optional[str]
    configuration_code: Optional[str]
    board_identifier: Optional[str]
    hardware_uuid: Optional[str]
    graphics: Optional[str]
    gpus: Optional[Tuple[Gpu, ...]]
    storage: Optional[str]
    disks: Optional[Tuple[Disk, ...]]
    firmware: Optional[str]
    firmware_fields: Optional[FirmwareFields]
    virtualization: Optional[str]
    virtualization_ids: Optional[VirtualizationIds]
    operating_system: Optional[str]
    os_release: Optional[OsRelease]
    sources: Mapping[str, FactOrigin]
    uuid_source: Optional[str]

    @property
    def serial(self) -> Optional[str]:
        """The serial number (the JSON's short key)."""
        return self.serial_number

    @property
    def uuid(self) -> Optional[str]:
        """The hardware UUID (the JSON's short key)."""
        return self.hardware_uuid

    def as_json_object(self) -> Dict[str, Any]:
        """The facts as ``qvn info --json`` writes them, key for key and in its order; a record
        is an object, a list of records a list of objects."""
        members: Dict[str, Any] = {"schema": SCHEMA}
        for key in _JSON_KEYS:
            value = getattr(self, _JSON_ALIASES.get(key, key))
            if isinstance(value, tuple):
                value = computer.records_json(value)
            elif dataclasses.is_dataclass(value):
                value = computer.record_json(value)
            members[key] = value
        members["sources"] = {key: origin.as_json_object() for key, origin in self.sources.items()}
        members["uuid_source"] = self.uuid_source
        return members

    def to_json(self) -> str:
        """The one-line JSON text of ``qvn info --json`` (without its line end): the members
        separated by ", " and ": ", each record written compact with its members in order."""
        members = (json.dumps(key) + ": " + json.dumps(
            value, ensure_ascii=False, separators=(",", ":"))
            for key, value in self.as_json_object().items())
        return "{" + ", ".join(members) + "}"


# The keys of schema 1 after "schema" and before "sources" and "uuid_source"; the two short
# keys repeat a fact under another name.
_JSON_KEYS: List[str] = [
    "model_name", "model_identifier", "processor", "cpu_hz", "packages", "cores",
    "logical_cpus", "memory", "memory_bytes", "memory_upgradable", "bus_speed", "bus_hz",
    "serial_number", "serial", "configuration_code", "board_identifier", "hardware_uuid", "uuid",
    "graphics", "gpus", "storage", "disks", "firmware", "firmware_fields", "virtualization",
    "virtualization_ids", "operating_system", "os_release",
]
_JSON_ALIASES = {"serial": "serial_number", "uuid": "hardware_uuid"}


def _nonzero(value: int) -> Optional[int]:
    return value if value != 0 else None


def _kernel_count(name: str) -> Optional[int]:
    """A 32-bit kernel variable by name; None when the machine does not state it."""
    value = ctypes.c_uint32(0)
    length = ctypes.c_size_t(ctypes.sizeof(value))
    status = library().qo_sysctlbyname(name.encode(), ctypes.byref(value), ctypes.byref(length))
    if status != 0 or length.value != ctypes.sizeof(value):
        return None
    return int(value.value)


def _registry_has_data(path: str, key: str) -> bool:
    lib = library()
    entry = lib.QoRegistryEntryFromPath(path.encode())
    if not entry:
        return False
    try:
        value = lib.QoRegistryEntryCopyProperty(entry, constant(key))
        try:
            return bool(value) and bool(lib.QoIsData(value))
        finally:
            if value:
                lib.QoRelease(value)
    finally:
        lib.QoRegistryEntryRelease(entry)


def _memory_upgradable() -> Optional[bool]:
    # Not upgradable is a fact whenever the library says so. Upgradable is one only when the
    # machine states a feature word or its override: otherwise it is the library's default.
    if not qvn.physical_memory_is_upgradable():
        return False
    if _registry_has_data("IOService:/", "platform-feature") or _registry_has_data(
            "IODeviceTree:/options", "DebugPlatformFeatureOverrideKey"):
        return True
    return None


def _processor(cpu_hz: Optional[int]) -> Optional[str]:
    if cpu_hz is not None:
        return qvn.current_cpu_description()
    if qvn.cpu_kind() is None:
        return None
    return qvn.current_cpu_description_with_format(0)


def _unless_unknown(text: Optional[str]) -> Optional[str]:
    return None if text == _LIBRARY_UNKNOWN else text


def _model_name(identifier: Optional[str]) -> Optional[str]:
    # Without an identifier only a virtual machine has a name ("KVM Virtual Machine").
    name = qvn.computer_model_name()
    return name if identifier is not None else _unless_unknown(name)


def _stated(text: Optional[str]) -> Optional[str]:
    return text or None


def _divert_line(writer: int, text: Optional[bytes], context: Optional[int]) -> None:
    # The library's notes (a UUID it could not read) go to standard error, as with qvn, so
    # that a summary printed to standard output stays the summary alone.
    del writer, context
    if text is not None:
        print(text.decode("utf-8", errors="replace"), file=sys.stderr)


_divert_hook = WRITER_HOOK(_divert_line)


@contextlib.contextmanager
def _library_lines_to_stderr() -> Iterator[None]:
    lib = library()
    lib.QoSetupSetWriterHook(ctypes.cast(_divert_hook, ctypes.c_void_p), None)
    try:
        yield
    finally:
        lib.QoSetupSetWriterHook(None, None)


def _ask() -> Info:
    origins, uuid_source = parse_record(take_owned(library().QVN_CopyFactSources()))
    identifier = _unless_unknown(qvn.computer_model_name(raw=True))
    cpu_hz = _nonzero(qvn.cpu_speed_in_hz())
    memory_bytes = _nonzero(qvn.physical_memory_size())
    bus_hz = _nonzero(qvn.bus_speed_in_hz())
    release = computer.os_release()
    return Info(
        model_name=_model_name(identifier),
        model_identifier=identifier,
        processor=_processor(cpu_hz),
        cpu_hz=cpu_hz,
        packages=_kernel_count("hw.packages"),
        cores=_kernel_count("machdep.cpu.core_count"),
        logical_cpus=_kernel_count("hw.logicalcpu"),
        memory=qvn.current_ram_description_with_type() if memory_bytes is not None else None,
        memory_bytes=memory_bytes,
        memory_upgradable=_memory_upgradable(),
        bus_speed=qvn.current_bus_speed_description() if bus_hz is not None else None,
        bus_hz=bus_hz,
        serial_number=qvn.platform_serial_number(),
        configuration_code=qvn.machine_configuration_code(),
        board_identifier=_unless_unknown(qvn.computer_unique_identifier()),
        hardware_uuid=qvn.host_uuid(),
        graphics=_stated(qvn.graphics_description()),
        gpus=computer.gpus(),
        storage=_stated(qvn.storage_description()),
        disks=computer.disks(),
        firmware=_stated(qvn.firmware_description()),
        firmware_fields=computer.firmware_fields(),
        virtualization=_stated(qvn.virtualization_description()),
        virtualization_ids=computer.virtualization_ids(),
        operating_system=computer.operating_system_text(release),
        os_release=release,
        sources=types.MappingProxyType(
            {line.key: origins.get(line.record_fact, FactOrigin()) for line in _LINES}),
        uuid_source=uuid_source,
    )


def info(machine: Optional[PathLike] = None, sysroot: Optional[PathLike] = None,
         language: Union[str, List[str], None] = None, locale: Optional[str] = None, *,
         smbios_dump: Optional[PathLike] = None) -> Info:
    """What the computer is, as ``qvn info --json`` tells it.

    By default the machine, languages and locale in use (the computer the process runs on, in
    the process environment's language). `machine` takes the facts from a machine profile;
    `sysroot` and `smbios_dump` read the host below a directory or from an SMBIOS dump;
    `language` and `locale` choose the texts' language and number format. Settings given here
    hold for this call only. Raises ProfileError when the profile, root or dump cannot be read.
    """
    if machine is not None and (sysroot is not None or smbios_dump is not None):
        raise ValueError("machine excludes sysroot and smbios_dump")
    with _lock, contextlib.ExitStack() as settings:
        if machine is not None:
            settings.enter_context(use_profile(machine))
        if sysroot is not None or smbios_dump is not None:
            settings.enter_context(use_host(sysroot, smbios_dump))
        if language is not None:
            settings.enter_context(use_languages(language))
        if locale is not None:
            settings.enter_context(use_locale(locale))
        with _library_lines_to_stderr():
            facts = _ask()
    return facts


# ---- The text summary of `qvn info` --------------------------------------------------------

def _display_width(text: str) -> int:
    width = 0
    for character in text:
        if unicodedata.category(character) in ("Mn", "Me", "Cf", "Cc"):
            continue
        width += 2 if unicodedata.east_asian_width(character) in ("W", "F") else 1
    return width


@dataclasses.dataclass(frozen=True)
class _Line:
    """A line of the summary: its label (a key of qvn's words), the Info field of its text
    (also its key in `sources`), the field of its raw value (None: the text alone), the fact of
    the library's record of sources it comes from, and whether it is left out where the
    machine does not state the fact."""

    label: str
    key: str
    raw: Optional[str]
    record_fact: str
    only_when_stated: bool = False


_LINES = [
    _Line("ModelName", "model_name", None, "product-name"),
    _Line("ModelIdentifier", "model_identifier", "model_identifier", "6.2"),
    _Line("Processor", "processor", "cpu_hz", "processor-name"),
    _Line("Packages", "packages", "packages", "hw.packages"),
    _Line("Cores", "cores", "cores", "machdep.cpu.core_count"),
    _Line("LogicalProcessors", "logical_cpus", "logical_cpus", "hw.logicalcpu"),
    _Line("Memory", "memory", "memory_bytes", "6.24"),
    _Line("MemoryUpgradable", "memory_upgradable", "memory_upgradable", "platform-feature"),
    _Line("BusSpeed", "bus_speed", "bus_hz", "6.14"),
    _Line("SerialNumber", "serial_number", "serial_number", "IOPlatformSerialNumber"),
    _Line("ConfigurationCode", "configuration_code", None, "IOPlatformSerialNumber"),
    _Line("BoardIdentifier", "board_identifier", None, "board-id"),
    _Line("HardwareUUID", "hardware_uuid", "hardware_uuid", "host UUID"),
    _Line("Graphics", "graphics", "gpus", "gpu-names", only_when_stated=True),
    _Line("Storage", "storage", "disks", "disk-sizes", only_when_stated=True),
    _Line("Firmware", "firmware", "firmware_fields", "firmware-vendor", only_when_stated=True),
    _Line("Virtualization", "virtualization", "virtualization_ids", "hypervisor",
          only_when_stated=True),
    _Line("OperatingSystem", "operating_system", "os_release", "os-name", only_when_stated=True),
]


def _root_reads_more(facts: Info, line: _Line) -> bool:
    if line.key == "memory":
        # Without the SMBIOS table the memory line is the size alone.
        return facts.memory_bytes is not None and facts.memory == qvn.ram_description(
            facts.memory_bytes)
    if line.key == "hardware_uuid":
        return True  # without root the installation's id stands in for the firmware's UUID
    return line.raw is None or getattr(facts, line.raw) is None


def root_would_show(facts: Info, on_this_computer: bool) -> FrozenSet[str]:
    """The keys of the lines root would show more of on the computer the process runs on:
    those with a source only root can read that this process could not read. None for the
    facts of a machine profile or of a system root."""
    if not on_this_computer:
        return frozenset()
    return frozenset(line.key for line in _LINES
                     if facts.sources[line.key].needs_root() and _root_reads_more(facts, line))


def _shown_value(facts: Info, line: _Line) -> Optional[str]:
    value = getattr(facts, line.key)
    if isinstance(value, bool):
        return tool_text("Yes" if value else "No")
    return None if value is None else str(value)


def as_text(facts: Info, root_only: FrozenSet[str] = frozenset(), explain: bool = False) -> str:
    """The summary ``qvn info`` prints: one labelled line a fact, aligned, in the language in
    use; a line of `root_only` (see root_would_show) marked " *", with the footnote once; with
    `explain`, under each line the sources tried and the one read, as ``qvn info --explain``."""
    lines = [(line, _shown_value(facts, line)) for line in _LINES]
    lines = [(line, value) for line, value in lines
             if not line.only_when_stated or value is not None]
    labels = [tool_text(line.label) + ":" for line, _ in lines]
    columns = max(_display_width(label) for label in labels) + 1
    unknown = tool_text("Unknown")
    out = ""
    marked_any = False
    for label, (line, value) in zip(labels, lines):
        padding = " " * max(0, columns - _display_width(label))
        marked = line.key in root_only
        out += label + padding + (unknown if value is None else value) + (" *\n" if marked else "\n")
        if explain:
            out += explanation(facts.sources[line.key])
        marked_any = marked_any or marked
    if marked_any:
        out += tool_text("RootFootnote") + "\n"
    return out
