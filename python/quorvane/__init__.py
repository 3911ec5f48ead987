# SPDX-License-Identifier: MIT
"""What this computer is, as texts for its own user interface and tools.

``quorvane.info()`` returns the computer's summary (model, processor, memory, bus speed,
serial number, configuration code, board identifier, hardware UUID, and where the machine
states them graphics, storage, firmware, virtualization and the operating system, with typed
records such as ``Gpu`` and ``Disk`` for their raw values); the library's functions
are here under Python names (``quorvane.ram_description(8 << 30)`` is ``"8 GB"``). The
machine described is the computer the process runs on, or a machine profile
(``quorvane.use_profile(path)``); texts follow the preferred languages and locale
(``quorvane.use_languages("de")``, ``quorvane.use_locale("de_DE")``).

The package calls libquorvane.so.0 through ctypes: set ``QUORVANE_LIBRARY`` to its path, or
install it where the package is installed or where the system's loader finds it.
"""

from ._functions import (
    C_FUNCTIONS,
    QuorvaneError,
    bus_speed_description,
    bus_speed_in_hz,
    computer_model_name,
    computer_unique_identifier,
    cpu_description,
    cpu_kind,
    cpu_speed_in_hz,
    current_bus_speed_description,
    current_cpu_description,
    current_cpu_description_with_format,
    current_ram_description,
    current_ram_description_with_type,
    disk_size_description,
    fact_sources,
    firmware_description,
    formatted_serial_number,
    graphics_description,
    host_uuid,
    is_platform_feature_enabled,
    localized_cpu_description,
    localized_marketing_name,
    machine_configuration_code,
    number_of_cpus,
    physical_memory_is_upgradable,
    physical_memory_size,
    platform_serial_number,
    ram_description,
    storage_description,
    virtualization_description,
)
from ._computer import Disk, FirmwareFields, Gpu, OsRelease, VirtualizationIds
from ._info import SCHEMA, Info, info
from ._sources import FactOrigin, TriedSource
from ._native import LibraryNotFoundError, library_candidates
from ._setup import (
    ProfileError,
    Setting,
    dump_profile,
    use_host,
    use_languages,
    use_locale,
    use_profile,
)

__version__ = "0.1.0"

__all__ = [
    "C_FUNCTIONS",
    "Disk",
    "FactOrigin",
    "FirmwareFields",
    "Gpu",
    "Info",
    "LibraryNotFoundError",
    "OsRelease",
    "ProfileError",
    "QuorvaneError",
    "SCHEMA",
    "Setting",
    "TriedSource",
    "VirtualizationIds",
    "bus_speed_description",
    "bus_speed_in_hz",
    "computer_model_name",
    "computer_unique_identifier",
    "cpu_description",
    "cpu_kind",
    "cpu_speed_in_hz",
    "current_bus_speed_description",
    "current_cpu_description",
    "current_cpu_description_with_format",
    "current_ram_description",
    "current_ram_description_with_type",
    "disk_size_description",
    "dump_profile",
    "fact_sources",
    "firmware_description",
    "formatted_serial_number",
    "graphics_description",
    "host_uuid",
    "info",
    "is_platform_feature_enabled",
    "library_candidates",
    "localized_cpu_description",
    "localized_marketing_name",
    "machine_configuration_code",
    "number_of_cpus",
    "physical_memory_is_upgradable",
    "physical_memory_size",
    "platform_serial_number",
    "ram_description",
    "storage_description",
    "use_host",
    "use_languages",
    "use_locale",
    "use_profile",
    "virtualization_description",
]
