# SPDX-License-Identifier: MIT
"""Every library function under its Python name, against `qvn call --json`; misuse, and the
ownership rule kept inside."""

from __future__ import annotations

import threading
from collections import Counter
from pathlib import Path
from typing import Any, List, Tuple, Type

import pytest

import quorvane
from quorvane import _native
from helpers import LAPTOP, PROFILES_DIR, ROOTS, Machine, machine_id, qvn_call_result, run_qvn

# Each function with argument lists that reach its cases: Python arguments, and qvn's words.
CALLS: List[Tuple[str, Tuple[Any, ...]]] = [
    ("QVN_BusSpeedInHz", ()),
    ("QVN_CopyBusSpeedDescription", (0,)),
    ("QVN_CopyBusSpeedDescription", (133000000,)),
    ("QVN_CopyBusSpeedDescription", (2660000000,)),
    ("QVN_CopyBusSpeedDescription", (4294967295,)),
    ("QVN_CopyCurrentBusSpeedDescription", ()),
    ("QVN_CopyCPUKind", (False,)),
    ("QVN_CopyCPUKind", (True,)),
    ("QVN_NumberOfCPUs", ()),
    ("QVN_CPUSpeedInHz", ()),
    ("QVN_CopyCPUDescription", (2, 2660000000, "Quad-Core Intel Xeon")),
    ("QVN_CopyCPUDescription", (1, 2400000000, None)),
    ("QVN_CopyCPUDescription", (8, 2400000000, "Intel Xeon")),
    ("QVN_CopyCPUDescription", (0, 1200000000, "Tiv 3 GHz Core")),
    ("QVN_CopyCPUDescription", (-2147483648, 0, "")),
    ("QVN_CopyCurrentCPUDescription", ()),
    ("QVN_GetCurrentCPUDescriptionWithFormat", (0,)),
    ("QVN_GetCurrentCPUDescriptionWithFormat", (1,)),
    ("QVN_GetCurrentCPUDescriptionWithFormat", (2,)),
    ("QVN_GetCurrentCPUDescriptionWithFormat", (0x10002,)),
    ("QVN_GetLocalizedCPUDescriptionForCPUDescription", ("Quad-Core Intel Xeon",)),
    ("QVN_GetLocalizedCPUDescriptionForCPUDescription", ("Intel Core Solo",)),
    ("QVN_GetLocalizedCPUDescriptionForCPUDescription", ("Prozessor für Tiv",)),
    ("QVN_GetLocalizedMarketingName", ()),
    ("QVN_PhysicalMemorySize", ()),
    ("QVN_CopyRAMDescription", (0,)),
    ("QVN_CopyRAMDescription", (8 << 30,)),
    ("QVN_CopyRAMDescription", (3 << 39,)),
    ("QVN_CopyRAMDescription", (2**64 - 1,)),
    ("QVN_CopyDiskSizeDescription", (500 * 10**9,)),
    ("QVN_CopyDiskSizeDescription", (2**64 - 1,)),
    ("QVN_CopyCurrentRAMDescription", ()),
    ("QVN_CopyCurrentRAMDescriptionWithType", ()),
    ("QVN_CopyComputerModelName", (False,)),
    ("QVN_CopyComputerModelName", (True,)),
    ("QVN_CopyIOPlatformSerialNumberString", ()),
    ("QVN_CopyFormattedSerialNumber", ()),
    ("QVN_CopyMachineConfigurationCode", ()),
    ("QVN_GetComputerUniqueIdentfier", ()),
    ("QVN_CopyHostUUID", ()),
    ("QVN_IsPlatformFeatureEnabled", (0,)),
    ("QVN_IsPlatformFeatureEnabled", (2,)),
    ("QVN_IsPlatformFeatureEnabled", (0xFFFFFFFF,)),
    ("QVN_PhysicalMemoryIsUpgradable", ()),
    ("QVN_CopyGraphicsDescription", ()),
    ("QVN_CopyStorageDescription", ()),
    ("QVN_CopyFirmwareDescription", ()),
    ("QVN_CopyVirtualizationDescription", ()),
    ("QVN_CopyFactSources", ()),
    ("QVN_CopyComputerSummary", ("text",)),
    ("QVN_CopyComputerSummary", ("json",)),
    ("QVN_CopyComputerSummary", ("prometheus",)),
    ("QVN_CopyComputerSummary", ("explain",)),
    ("QVN_CopyComputerSummary", ("yaml",)),
    ("QVN_CopyComputerSummary", (None,)),
]

# Three sample profiles (which state none of the rest of the computer) and the fake roots.
MACHINES = [Machine(PROFILES_DIR / f"{name}.json")
            for name in ("tiv-forge-tower", "tiv-pilot", "tiv-slate-builtin")]
MACHINES += [Machine(root, is_root=True) for root in ROOTS]
SETTINGS = [("en", "en_US"), ("de", "de_DE")]


def qvn_words(arguments: Tuple[Any, ...]) -> List[str]:
    """qvn's words for the arguments; a left-out kind is the string that is not passed."""
    words = []
    for argument in arguments:
        if argument is None:
            continue
        if isinstance(argument, bool):
            words.append("true" if argument else "false")
        else:
            words.append(str(argument))
    return words


def qvn_functions() -> List[str]:
    """The functions `qvn --help` lists: every function the library exports."""
    return sorted(line.split()[0] for line in run_qvn(["--help"]).splitlines()
                  if line.startswith("  QVN_"))


def test_every_function_is_covered() -> None:
    assert sorted(quorvane.C_FUNCTIONS) == qvn_functions()
    assert {name for name, _ in CALLS} == set(quorvane.C_FUNCTIONS)
    for function in quorvane.C_FUNCTIONS.values():
        assert function.__doc__ and getattr(quorvane, function.__name__) is function


@pytest.mark.parametrize("machine", MACHINES, ids=machine_id)
@pytest.mark.parametrize("language, locale", SETTINGS)
def test_each_function_answers_as_qvn_call(machine: Machine, language: str, locale: str) -> None:
    setting = machine.words() + ["--language", language, "--locale", locale]
    with machine.use(), quorvane.use_languages(language), quorvane.use_locale(locale):
        answers = [quorvane.C_FUNCTIONS[name](*arguments) for name, arguments in CALLS]
    for (name, arguments), answer in zip(CALLS, answers):
        expected = qvn_call_result(setting + ["call", "--json", name] + qvn_words(arguments))
        assert answer == expected, (name, arguments)
        assert type(answer) is type(expected), (name, arguments)


@pytest.mark.parametrize("call, error", [
    (lambda: quorvane.ram_description("8 GB"), TypeError),  # type: ignore[arg-type]
    (lambda: quorvane.ram_description(1.5), TypeError),  # type: ignore[arg-type]
    (lambda: quorvane.ram_description(True), TypeError),
    (lambda: quorvane.ram_description(-1), ValueError),
    (lambda: quorvane.ram_description(2**64), ValueError),
    (lambda: quorvane.bus_speed_description(2**32), ValueError),
    (lambda: quorvane.cpu_description(2**31, 0), ValueError),
    (lambda: quorvane.cpu_description(2, 0, b"Xeon"), TypeError),  # type: ignore[arg-type]
    (lambda: quorvane.cpu_kind("yes"), TypeError),  # type: ignore[arg-type]
    (lambda: quorvane.localized_cpu_description(7), TypeError),  # type: ignore[arg-type]
    (lambda: quorvane.localized_cpu_description("\ud800"), ValueError),
    (lambda: quorvane.use_profile(None), TypeError),  # type: ignore[arg-type]
    (lambda: quorvane.use_languages(["de", 3]), TypeError),  # type: ignore[list-item]
    (lambda: quorvane.use_locale(7), TypeError),  # type: ignore[arg-type]
])
def test_misuse_raises_a_clear_exception(call: Any, error: Type[BaseException]) -> None:
    with pytest.raises(error) as raised:
        call()
    assert isinstance(raised.value, quorvane.QuorvaneError)


def test_fallbacks_stay_values(tmp_path: Path) -> None:
    # An empty system root states nothing: the library answers with its fallbacks.
    with quorvane.use_host(sysroot=tmp_path), quorvane.use_languages("en"):
        assert quorvane.computer_unique_identifier() == "Unknown"
        assert quorvane.platform_serial_number() is None
        assert quorvane.number_of_cpus() == 1
        assert quorvane.bus_speed_in_hz() == 0
        assert quorvane.localized_cpu_description(None) == "Unknown"


def test_settings_come_back_when_their_block_ends() -> None:
    forge, pilot = (str(PROFILES_DIR / f"{name}.json") for name in ("tiv-forge-tower", "tiv-pilot"))
    with quorvane.use_profile(forge), quorvane.use_languages("en"), quorvane.use_locale("en_US"):
        outer = (quorvane.computer_model_name(raw=True),
                 quorvane.disk_size_description(1500 * 10**9))
        with quorvane.use_profile(pilot), quorvane.use_locale("de_DE"):
            assert quorvane.computer_model_name(raw=True) == "TivProto1,1"
            assert quorvane.disk_size_description(1500 * 10**9) == "1,5 TB"
        with pytest.raises(quorvane.ProfileError):
            quorvane.use_profile(PROFILES_DIR / "missing.json")
        assert (quorvane.computer_model_name(raw=True),
                quorvane.disk_size_description(1500 * 10**9)) == outer


# The calls that hand over an owned reference besides the functions, and what releases it: an
# object (QoRelease).
OWNING_CALLS = {"QoStringCreateWithBytes": "object"}
RELEASES = {"QoRelease": "object"}


class OwnershipLedger:
    """Follows every reference the C calls hand out and every release, in order."""

    def __init__(self) -> None:
        self.outstanding: Counter[Tuple[str, int]] = Counter()  # owned, not yet released
        self.owned_results = 0
        self.faults: List[str] = []

    def returned(self, name: str, reference: Any) -> None:
        kind = OWNING_CALLS.get(name, "object" if "Copy" in name else None)
        if reference and kind is not None:
            self.outstanding[kind, reference] += 1
            self.owned_results += 1

    def released(self, name: str, reference: int) -> None:
        kind = RELEASES[name]
        if self.outstanding[kind, reference] == 0:
            self.faults.append(f"{name}({reference:#x}), which the caller does not own")
        else:
            self.outstanding[kind, reference] -= 1


@pytest.fixture
def ledger(monkeypatch: pytest.MonkeyPatch) -> OwnershipLedger:
    """Wraps the library's functions so that the ledger sees what they return and release."""
    library = _native.library()
    book = OwnershipLedger()
    for name in list(quorvane.C_FUNCTIONS) + list(OWNING_CALLS) + list(RELEASES):
        function = getattr(library, name)

        def wrapper(*arguments: Any, _function: Any = function, _name: str = name) -> Any:
            if _name in RELEASES:
                book.released(_name, arguments[0])
            result = _function(*arguments)
            book.returned(_name, result)
            return result

        monkeypatch.setattr(library, name, wrapper)
    return book


@pytest.mark.parametrize("machine", [Machine(PROFILES_DIR / "tiv-forge-tower.json"), LAPTOP],
                         ids=machine_id)
def test_owned_results_are_released_once_and_borrowed_ones_never(
        ledger: OwnershipLedger, machine: Machine) -> None:
    with machine.use():
        for name, arguments in CALLS:
            quorvane.C_FUNCTIONS[name](*arguments)
        quorvane.info()
    assert ledger.owned_results > 20
    assert ledger.faults == []
    assert +ledger.outstanding == Counter(), "owned references never released"


def test_calls_from_many_threads_agree() -> None:
    with quorvane.use_profile(PROFILES_DIR / "tiv-forge-tower.json"), quorvane.use_languages("en"):
        expected = [quorvane.C_FUNCTIONS[name](*arguments) for name, arguments in CALLS]
        answers: List[List[Any]] = []

        def ask() -> None:
            for _ in range(20):
                answers.append([quorvane.C_FUNCTIONS[n](*a) for n, a in CALLS])

        threads = [threading.Thread(target=ask) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    assert len(answers) == 160 and all(answer == expected for answer in answers)
