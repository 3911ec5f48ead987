# SPDX-License-Identifier: MIT
"""What this computer is, as texts for its own user interface and tools.

``quorvane.info()`` returns the computer's summary (model, processor, memory, bus speed,
serial number, configuration code, board identifier, hardware UUID, and where the machine
states them graphics, storage, firmware, virtualization and the operating system, with typed
records such as ``GPU`` and ``Disk`` for their raw values), and ``print(quorvane.info())``
prints it as ``qvn info`` does; the library's functions are here under Python names
(``quorvane.ram_description(8 << 30)`` is ``"8 GB"``). The machine described is the computer
the process runs on, or a machine profile
(``quorvane.use_profile(path)``); texts follow the preferred languages and locale
(``quorvane.use_languages("de")``, ``quorvane.use_locale("de_DE")``).

The package calls libquorvane.so.0 through ctypes: set ``QUORVANE_LIBRARY`` to its path, or
install it where the package is installed or where the system's loader finds it. Every error
it raises is a ``QuorvaneError``.
"""

from ._functions import (
    C_FUNCTIONS,
    bus_speed_description,
    bus_speed_in_hz,
    computer_model_name,
    computer_summary,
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
from ._errors import (
    ArgumentTypeError,
    ArgumentValueError,
    LibraryNotFoundError,
    ProfileError,
    QuorvaneError,
    UnexpectedAnswerError,
)
from ._info import SCHEMA, Info, info, summary
from ._native import library_candidates
from ._records import GPU, Disk, FactOrigin, FirmwareFields, OSRelease, TriedSource
from ._records import VirtualizationIDs
from ._setup import (
    Setting,
    dump_profile,
    use_host,
    use_languages,
    use_locale,
    use_profile,
)

__version__ = "0.1.0"

__all__ = [
    "ArgumentTypeError",
    "ArgumentValueError",
    "C_FUNCTIONS",
    "Disk",
    "FactOrigin",
    "FirmwareFields",
    "GPU",
    "Info",
    "LibraryNotFoundError",
    "OSRelease",
    "ProfileError",
    "QuorvaneError",
    "SCHEMA",
    "Setting",
    "TriedSource",
    "UnexpectedAnswerError",
    "VirtualizationIDs",
    "bus_speed_description",
    "bus_speed_in_hz",
    "computer_model_name",
    "computer_summary",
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
    "summary",
    "use_host",
    "use_languages",
    "use_locale",
    "use_profile",
    "virtualization_description",
]

# The records' former names, kept for one release: each use warns.
_DEPRECATED_NAMES = {
    "Gpu": "GPU", "OsRelease": "OSRelease", "VirtualizationIds": "VirtualizationIDs"}

TYPE_CHECKING = False  # typing.TYPE_CHECKING without the cost of importing typing
if TYPE_CHECKING:
    Gpu = GPU
    OsRelease = OSRelease
    VirtualizationIds = VirtualizationIDs
else:
    def __getattr__(name: str) -> object:
        new_name = _DEPRECATED_NAMES.get(name)
        if new_name is None:
            raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
        import warnings
        warnings.warn(f"quorvane.{name} is deprecated; use quorvane.{new_name}",
                      DeprecationWarning, stacklevel=2)
        return globals()[new_name]
