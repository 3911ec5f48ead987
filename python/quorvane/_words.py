# SPDX-License-Identifier: MIT
"""The words of qvn's own string table (Qvn), which the summary and its lines are made of."""

from __future__ import annotations

from ._native import constant, library, take_owned

_BUNDLE_IDENTIFIER = "org.quorvane.Quorvane"

# The Qvn table's keys with their English texts (for a missing bundle or key).
_WORDS = {
    "ModelName": "Model Name",
    "ModelIdentifier": "Model Identifier",
    "Processor": "Processor",
    "Packages": "Processor Packages",
    "Cores": "Cores",
    "LogicalProcessors": "Logical Processors",
    "Memory": "Memory",
    "MemoryUpgradable": "Memory Upgradable",
    "BusSpeed": "Bus Speed",
    "SerialNumber": "Serial Number",
    "ConfigurationCode": "Configuration Code",
    "BoardIdentifier": "Board Identifier",
    "HardwareUUID": "Hardware UUID",
    "Graphics": "Graphics",
    "Storage": "Storage",
    "Firmware": "Firmware",
    "Virtualization": "Virtualization",
    "OperatingSystem": "Operating System",
    "Kernel": "kernel",
    "ExplainFrom": "read from",
    "ExplainDefault": "a fixed value, as nothing identifies it further",
    "ReasonAbsent": "not there",
    "ReasonPermission": "only root can read it",
    "ReasonPlaceholder": "a placeholder the firmware left",
    "ReasonUnparseable": "not in a form that can be read",
    "ReasonTooLarge": "larger than such a file may be",
    "ReasonNotApplicable": "does not apply to this computer",
    "CauseNoFirmwareTables": "no firmware tables",
    "CauseVirtualMachine": "a virtual machine without firmware tables",
    "CauseContainer": "a container",
    "CauseArchitecture": "not on this processor architecture",
    "CauseOtherRoot": "the running processor's, not the captured system's",
    "Unknown": "unknown",
    "Yes": "yes",
    "No": "no",
    "RootFootnote": "* Only root can read this on Linux: run qvn as root to see it.",
}


def tool_text(key: str) -> str:
    """A word of qvn's own table in the language in use; its English text without one."""
    english = _WORDS[key]
    lib = library()
    bundle = lib.QoBundleGetWithIdentifier(constant(_BUNDLE_IDENTIFIER))
    text = take_owned(lib.QoBundleCopyLocalizedString(
        bundle, constant(key), constant(english), constant("Qvn")))
    return english if text is None else text
