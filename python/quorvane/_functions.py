# SPDX-License-Identifier: MIT
"""The library's functions under Python names.

Arguments are checked before the call (a wrong type raises ArgumentTypeError, a TypeError; a
number outside the C parameter's range ArgumentValueError, a ValueError); whatever the library
answers, fallback texts included, is returned as a value. Texts the library may not have come
back as ``Optional[str]``.
"""

from __future__ import annotations

from ._errors import ArgumentTypeError, ArgumentValueError, UnexpectedAnswerError
from ._native import OwnedString, library, read_borrowed, take_owned

# typing is imported for the type checker only: it would cost every import of the package
# a few milliseconds.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Callable, Dict, Optional

_UINT32_MAX = 2**32 - 1
_UINT64_MAX = 2**64 - 1
_INT32_MIN, _INT32_MAX = -(2**31), 2**31 - 1


def _integer(value: object, name: str, minimum: int, maximum: int) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise ArgumentTypeError(f"{name} must be an int, not {type(value).__name__}")
    if not minimum <= value <= maximum:
        raise ArgumentValueError(f"{name} must be within {minimum}..{maximum}, not {value}")
    return value


def _uint32(value: object, name: str) -> int:
    return _integer(value, name, 0, _UINT32_MAX)


def _uint64(value: object, name: str) -> int:
    return _integer(value, name, 0, _UINT64_MAX)


def _flag(value: object, name: str) -> int:
    if not isinstance(value, (bool, int)):
        raise ArgumentTypeError(f"{name} must be a bool, not {type(value).__name__}")
    return 1 if value else 0


def _text(value: object, name: str, optional: bool = False) -> Optional[str]:
    if value is None and optional:
        return None
    if not isinstance(value, str):
        wanted = "a str or None" if optional else "a str"
        raise ArgumentTypeError(f"{name} must be {wanted}, not {type(value).__name__}")
    return value


def _always(text: Optional[str], function: str) -> str:
    if text is None:
        raise UnexpectedAnswerError(f"{function} gave no string")
    return text


# ---- Processor -----------------------------------------------------------------------------


def bus_speed_in_hz() -> int:
    """The bus frequency in hertz; 0 when the machine does not tell it."""
    return int(library().QVN_BusSpeedInHz())


def bus_speed_description(hz: int) -> str:
    """The bus speed text for `hz` ("133 MHz", "2.66 GHz"), localized."""
    hz = _uint32(hz, "hz")
    text = take_owned(library().QVN_CopyBusSpeedDescription(hz))
    return _always(text, "QVN_CopyBusSpeedDescription")


def current_bus_speed_description() -> str:
    """The bus speed text of this machine."""
    text = take_owned(library().QVN_CopyCurrentBusSpeedDescription())
    return _always(text, "QVN_CopyCurrentBusSpeedDescription")


def cpu_kind(technical: bool = False) -> Optional[str]:
    """The processor's kind ("Quad-Core Intel Core i7"), untranslated; with `technical` its
    technical name where one is known. None when the processor is not recognized."""
    return take_owned(library().QVN_CopyCPUKind(_flag(technical, "technical")))


def number_of_cpus() -> int:
    """The processor count (1 when the machine does not tell it)."""
    return int(library().QVN_NumberOfCPUs())


def cpu_speed_in_hz() -> int:
    """The processor clock in hertz, at most 4294967295; 0 when unknown."""
    return int(library().QVN_CPUSpeedInHz())


def cpu_description(count: int, hz: int, kind: Optional[str] = None) -> str:
    """The processor line for `count` processors of `kind` at `hz` ("2 x 2.66 GHz Quad-Core
    Intel Xeon"); without a kind, "Unknown" stands in."""
    count = _integer(count, "count", _INT32_MIN, _INT32_MAX)
    hz = _uint32(hz, "hz")
    with OwnedString(_text(kind, "kind", optional=True)) as kind_ref:
        text = take_owned(library().QVN_CopyCPUDescription(count, hz, kind_ref))
    return _always(text, "QVN_CopyCPUDescription")


def current_cpu_description() -> str:
    """This machine's processor line: speed and kind, with the count when there are several."""
    text = take_owned(library().QVN_CopyCurrentCPUDescription())
    return _always(text, "QVN_CopyCurrentCPUDescription")


def current_cpu_description_with_format(word: int) -> Optional[str]:
    """This machine's processor line in a format word: 0 the translated kind alone, 2 speed,
    kind and the real count, any other value speed and kind with count 1; bit 0x10000 asks for
    the technical name."""
    word = _uint32(word, "word")
    return read_borrowed(lambda: library().QVN_GetCurrentCPUDescriptionWithFormat(word))


def localized_cpu_description(description: Optional[str]) -> str:
    """The translation of a processor description; the description itself when there is none,
    "Unknown" (translated) for None."""
    with OwnedString(_text(description, "description", optional=True)) as ref:
        text = read_borrowed(lambda: library().QVN_GetLocalizedCPUDescriptionForCPUDescription(ref))
    return _always(text, "QVN_GetLocalizedCPUDescriptionForCPUDescription")


def localized_marketing_name() -> str:
    """Prepares the processor formats; always the empty string."""
    text = read_borrowed(lambda: library().QVN_GetLocalizedMarketingName())
    return _always(text, "QVN_GetLocalizedMarketingName")


# ---- Memory and storage --------------------------------------------------------------------


def physical_memory_size() -> int:
    """Bytes of physical memory; 0 when unknown."""
    return int(library().QVN_PhysicalMemorySize())


def ram_description(size: int) -> str:
    """A memory size text in steps of 1024 ("8 GB", "1.5 TB"), localized."""
    text = take_owned(library().QVN_CopyRAMDescription(_uint64(size, "size")))
    return _always(text, "QVN_CopyRAMDescription")


def disk_size_description(size: int) -> str:
    """A disk size text in steps of 1000 ("500 GB", "18.45 EB"), localized."""
    text = take_owned(library().QVN_CopyDiskSizeDescription(_uint64(size, "size")))
    return _always(text, "QVN_CopyDiskSizeDescription")


def current_ram_description() -> Optional[str]:
    """This machine's memory size text and module speed ("8 GB 1600 MHz"); the size alone
    when the speed is not known."""
    return take_owned(library().QVN_CopyCurrentRAMDescription())


def current_ram_description_with_type() -> Optional[str]:
    """This machine's memory size text, module speed and module type ("8 GB 1600 MHz DDR3")."""
    return take_owned(library().QVN_CopyCurrentRAMDescriptionWithType())


# ---- Identity ------------------------------------------------------------------------------


def computer_model_name(raw: bool = False) -> str:
    """The localized model name, or with `raw` the model identifier ("TivForge10,1")."""
    text = take_owned(library().QVN_CopyComputerModelName(_flag(raw, "raw")))
    return _always(text, "QVN_CopyComputerModelName")


def platform_serial_number() -> Optional[str]:
    """The hardware serial number; None when the machine has none."""
    return take_owned(library().QVN_CopyIOPlatformSerialNumberString())


def formatted_serial_number() -> str:
    """The serial number, or the localized text saying it was not found."""
    text = take_owned(library().QVN_CopyFormattedSerialNumber())
    return _always(text, "QVN_CopyFormattedSerialNumber")


def machine_configuration_code() -> Optional[str]:
    """The short configuration code of this machine; None when there is none."""
    return take_owned(library().QVN_CopyMachineConfigurationCode())


def computer_unique_identifier() -> str:
    """The board identifier (rack-mount boards told apart); "Unknown" when there is none."""
    text = read_borrowed(lambda: library().QVN_GetComputerUniqueIdentfier())
    return _always(text, "QVN_GetComputerUniqueIdentfier")


def host_uuid() -> Optional[str]:
    """The host's hardware UUID as 36 upper-case characters; None when it cannot be read."""
    return take_owned(library().QVN_CopyHostUUID())


def is_platform_feature_enabled(mask: int) -> bool:
    """True when every bit of `mask` is a feature of this platform (2: memory not upgradable)."""
    return bool(library().QVN_IsPlatformFeatureEnabled(_uint32(mask, "mask")))


def physical_memory_is_upgradable() -> bool:
    """Whether this machine's memory can be upgraded."""
    return bool(library().QVN_PhysicalMemoryIsUpgradable())


# ---- The rest of the computer ---------------------------------------------------------------


def graphics_description() -> Optional[str]:
    """The display controllers by name ("Tivworks Tivra 620 Graphics"), discrete ones first,
    joined as the language joins a list; a controller no database names by its ids
    ("1f4a:3e92"). None when the machine states none."""
    return take_owned(library().QVN_CopyGraphicsDescription())


def storage_description() -> Optional[str]:
    """The fixed disks by capacity and kind, solid-state ones first, joined by "+"
    ("512 GB SSD", "1 TB SSD + 2 TB HDD"). None when the machine states none."""
    return take_owned(library().QVN_CopyStorageDescription())


def firmware_description() -> Optional[str]:
    """The firmware's vendor, version and release date ("Halvern 1.24.0 (2023-05-12)"), those
    stated. None when the machine states none."""
    return take_owned(library().QVN_CopyFirmwareDescription())


def virtualization_description() -> str:
    """The container ("Docker Container") or else the virtual machine ("KVM Virtual Machine")
    the system runs in; the empty string on bare metal."""
    text = take_owned(library().QVN_CopyVirtualizationDescription())
    return _always(text, "QVN_CopyVirtualizationDescription")


# ---- Where the facts came from -------------------------------------------------------------


def fact_sources() -> str:
    """Where each fact of the machine came from and, for every source tried before it that
    gave nothing, why: the library's record as one line of JSON text ({"facts": {fact:
    {"from": ..., "tried": [{"source", "reason", "cause"}]}}, "uuid_source": ...}).
    ``info().sources`` holds the same by the summary's keys."""
    text = take_owned(library().QVN_CopyFactSources())
    return _always(text, "QVN_CopyFactSources")


# ---- The whole computer --------------------------------------------------------------------


def computer_summary(form: Optional[str]) -> Optional[str]:
    """The summary of the machine in use, as ``qvn info`` prints it, in the library's form
    `form`: "text" (the aligned lines), "json" (the line of ``--json``), "prometheus" (the
    metrics of ``--format prometheus``) or "explain" (each line with its sources under it).
    None for None or a form the library does not write."""
    chosen = _text(form, "form", optional=True)
    if chosen is None:
        return None
    name = chosen.encode("utf-8", errors="surrogatepass")
    if b"\0" in name:
        return None  # the library would read the name only up to the zero byte
    return take_owned(library().QVN_CopyComputerSummary(name))


# The Python function for each C function, by the C name.
C_FUNCTIONS: Dict[str, Callable[..., object]] = {
    "QVN_BusSpeedInHz": bus_speed_in_hz,
    "QVN_CopyBusSpeedDescription": bus_speed_description,
    "QVN_CopyCurrentBusSpeedDescription": current_bus_speed_description,
    "QVN_CopyCPUKind": cpu_kind,
    "QVN_NumberOfCPUs": number_of_cpus,
    "QVN_CPUSpeedInHz": cpu_speed_in_hz,
    "QVN_CopyCPUDescription": cpu_description,
    "QVN_CopyCurrentCPUDescription": current_cpu_description,
    "QVN_GetCurrentCPUDescriptionWithFormat": current_cpu_description_with_format,
    "QVN_GetLocalizedCPUDescriptionForCPUDescription": localized_cpu_description,
    "QVN_GetLocalizedMarketingName": localized_marketing_name,
    "QVN_PhysicalMemorySize": physical_memory_size,
    "QVN_CopyRAMDescription": ram_description,
    "QVN_CopyDiskSizeDescription": disk_size_description,
    "QVN_CopyCurrentRAMDescription": current_ram_description,
    "QVN_CopyCurrentRAMDescriptionWithType": current_ram_description_with_type,
    "QVN_CopyComputerModelName": computer_model_name,
    "QVN_CopyIOPlatformSerialNumberString": platform_serial_number,
    "QVN_CopyFormattedSerialNumber": formatted_serial_number,
    "QVN_CopyMachineConfigurationCode": machine_configuration_code,
    "QVN_GetComputerUniqueIdentfier": computer_unique_identifier,
    "QVN_CopyHostUUID": host_uuid,
    "QVN_IsPlatformFeatureEnabled": is_platform_feature_enabled,
    "QVN_PhysicalMemoryIsUpgradable": physical_memory_is_upgradable,
    "QVN_CopyGraphicsDescription": graphics_description,
    "QVN_CopyStorageDescription": storage_description,
    "QVN_CopyFirmwareDescription": firmware_description,
    "QVN_CopyVirtualizationDescription": virtualization_description,
    "QVN_CopyFactSources": fact_sources,
    "QVN_CopyComputerSummary": computer_summary,
}
