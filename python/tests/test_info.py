# SPDX-License-Identifier: MIT
"""quorvane.info() and `python3 -m quorvane` against `qvn info`, for every sample machine and
every fake system root."""

from __future__ import annotations

import dataclasses
import json
from pathlib import Path
from typing import List

import pytest

import quorvane
from conftest import (LANGUAGES, LAPTOP, MACHINES, PROFILES_DIR, ROOTS_DIR, Machine, qvn_info_json,
                      run_module, run_qvn)


@pytest.mark.parametrize("language", sorted(LANGUAGES))
def test_info_equals_qvn_info_json_field_for_field(machine: Machine, language: str) -> None:
    facts = machine.info(language=language, locale=LANGUAGES[language])
    expected = qvn_info_json(machine, language)
    assert facts.as_json_object() == expected
    # The same values with their JSON types: a count stays an int, a flag a bool, a record
    # an object and a list of records a list.
    for key, value in expected.items():
        assert type(facts.as_json_object()[key]) is type(value), key


def test_info_fields_are_the_schema_keys() -> None:
    expected = qvn_info_json(MACHINES[0], "en")
    fields = {field.name for field in dataclasses.fields(quorvane.Info)}
    assert fields | {"schema", "serial", "uuid"} == set(expected)
    assert expected["schema"] == quorvane.SCHEMA


def test_the_rest_of_the_computer_comes_as_typed_records() -> None:
    facts = LAPTOP.info(language="en", locale="en_US")
    assert facts.gpus is not None and facts.disks is not None
    assert all(isinstance(gpu, quorvane.Gpu) for gpu in facts.gpus)
    assert [(gpu.vendor_id, gpu.kind) for gpu in facts.gpus] == [
        ("1f4a", "integrated"), ("1e2b", "discrete")]
    assert [(disk.bytes, disk.kind) for disk in facts.disks] == [
        (512110190592, "SSD"), (2000398934016, "HDD")]
    assert facts.firmware_fields == quorvane.FirmwareFields(
        vendor="Halvern", version="1.24.0", date="2023-05-12")
    assert facts.virtualization is None and facts.virtualization_ids is None
    assert facts.os_release == quorvane.OsRelease(
        pretty_name="Halvern OS 3 (Tessel)", kernel_release="6.1.0-tiv")
    guest = Machine(ROOTS_DIR / "kvm-guest", is_root=True).info(language="en")
    assert guest.virtualization_ids == quorvane.VirtualizationIds(hypervisor="kvm", container=None)
    with pytest.raises(dataclasses.FrozenInstanceError):
        facts.gpus[0].name = "changed"  # type: ignore[misc]
    # Where each line came from, by the line's key, in the same typed form.
    assert facts.sources["model_name"].read_from == "/sys/class/dmi/id/product_name"
    assert quorvane.TriedSource("CPUID leaf 0x80000002", "not-applicable", "other-root") in (
        facts.sources["processor"].tried)


def test_info_is_frozen_and_keeps_settings_to_itself(machine: Machine) -> None:
    before = quorvane.info(machine=PROFILES_DIR / "tiv-forge-tower.json", language="en")
    with pytest.raises(dataclasses.FrozenInstanceError):
        before.model_name = "changed"  # type: ignore[misc]
    machine.info(language="de", locale="de_DE")
    assert quorvane.info(machine=PROFILES_DIR / "tiv-forge-tower.json", language="en") == before


@pytest.mark.parametrize("language", sorted(LANGUAGES))
def test_module_prints_what_qvn_info_prints(machine: Machine, language: str) -> None:
    words = machine.words() + ["--language", language, "--locale", LANGUAGES[language]]
    text = run_module(words)
    assert text.returncode == 0, text.stderr
    assert text.stdout.decode() == run_qvn(words + ["info"])
    as_json = run_module(words + ["--json"])
    assert as_json.stdout.decode() == run_qvn(words + ["info", "--json"])
    assert run_module(words + ["-J"]).stdout == as_json.stdout
    explained = run_module(words + ["--explain"])
    assert explained.stdout.decode() == run_qvn(words + ["info", "--explain"])


def test_module_on_a_system_root_prints_what_qvn_prints(tmp_path: Path) -> None:
    # An empty root: nothing is stated, every line says so.
    words = ["--sysroot", str(tmp_path), "--language", "en", "--locale", "en_US"]
    assert run_module(words).stdout.decode() == run_qvn(words + ["info"])
    assert run_module(words + ["--json"]).stdout.decode() == run_qvn(words + ["info", "--json"])


@pytest.mark.parametrize("words, message", [
    (["--machine", "/nonexistent/profile.json"], "/nonexistent/profile.json"),
    (["--sysroot", "/nonexistent/root"], "/nonexistent/root"),
    (["--machine", "x.json", "--sysroot", "/"], "excludes"),
    (["--frobnicate"], "unrecognized arguments"),
    (["--explain", "--json"], "--explain is for the text summary"),
])
def test_module_usage_errors_exit_2_with_a_message(words: List[str], message: str) -> None:
    run = run_module(words)
    assert run.returncode == 2
    assert message in run.stderr.decode()
    assert run.stdout == b""


def test_a_profile_that_cannot_be_read_raises_naming_it(tmp_path: Path) -> None:
    broken = tmp_path / "broken.json"
    broken.write_text('{"registry": [1, 2', encoding="utf-8")
    for path in (tmp_path / "missing.json", broken):
        with pytest.raises(quorvane.ProfileError, match=path.name):
            quorvane.info(machine=path)
    with pytest.raises(TypeError):
        quorvane.info(machine=42)  # type: ignore[arg-type]
    with pytest.raises(ValueError, match="excludes"):
        quorvane.info(machine=PROFILES_DIR / "tiv-pilot.json", sysroot="/")


@pytest.mark.parametrize("machine", [Machine(PROFILES_DIR / "tiv-pilot.json"), LAPTOP],
                         ids=["tiv-pilot", "root-laptop"])
def test_to_json_is_the_line_qvn_writes(machine: Machine) -> None:
    facts = machine.info(language="ja", locale="ja_JP")
    words = machine.words() + ["--language", "ja", "--locale", "ja_JP", "info", "--json"]
    assert facts.to_json() + "\n" == run_qvn(words)
    assert json.loads(facts.to_json())["serial"] == facts.serial == facts.serial_number
