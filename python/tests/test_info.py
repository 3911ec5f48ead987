# SPDX-License-Identifier: MIT
"""quorvane.info() and `python3 -m quorvane` against `qvn info`, for every sample machine and
every fake system root."""

from __future__ import annotations

import dataclasses
import json
from pathlib import Path
from typing import Any, Callable, Dict, List, Optional, Tuple

import pytest

import quorvane
from helpers import (LANGUAGES, LAPTOP, ROOTS_DIR, TOWER, Machine, qvn_info_json, run_module,
                     run_qvn)


def json_members(facts: quorvane.Info) -> Dict[str, Any]:
    """The JSON members the fields stand for, spelled out here apart from the package: a
    record is an object of its fields, a list of records a list of objects; a disk's size is
    "bytes", a source's place "from", and a cause is written only where one is known."""
    def plain(value: Any) -> Any:
        if isinstance(value, quorvane.Disk):
            return {"bytes": value.size, "kind": value.kind, "model": value.model}
        if isinstance(value, tuple):
            return [plain(item) for item in value]
        return dataclasses.asdict(value) if dataclasses.is_dataclass(value) else value

    def origin(fact: quorvane.FactOrigin) -> Dict[str, Any]:
        tried = [{"source": entry.source, "reason": entry.reason,
                  **({} if entry.cause is None else {"cause": entry.cause})}
                 for entry in fact.tried]
        return {"from": fact.read_from, "tried": tried}

    members = {field.name: plain(getattr(facts, field.name))
               for field in dataclasses.fields(facts)}
    members["sources"] = {key: origin(fact) for key, fact in facts.sources}
    return members


@pytest.mark.parametrize("language", sorted(LANGUAGES))
def test_info_fields_are_qvn_info_json_member_for_member(machine: Machine, language: str) -> None:
    facts = machine.info(language=language, locale=LANGUAGES[language])
    expected = qvn_info_json(machine, language)
    members = json_members(facts)
    assert set(members) | {"schema", "serial", "uuid"} == set(expected)
    for key, value in members.items():
        assert value == expected[key], key
        # The JSON's types too: a count stays an int, a flag a bool (True == 1 in Python).
        assert type(value) is type(expected[key]), key  # noqa: E721
    assert (facts.serial, facts.uuid) == (expected["serial"], expected["uuid"])
    assert expected["schema"] == quorvane.SCHEMA


@pytest.mark.parametrize("language", sorted(LANGUAGES))
def test_str_and_to_json_are_what_qvn_info_prints(machine: Machine, language: str) -> None:
    facts = machine.info(language=language, locale=LANGUAGES[language])
    words = machine.words() + ["--language", language, "--locale", LANGUAGES[language], "info"]
    assert str(facts) + "\n" == run_qvn(words)
    assert facts.to_json() + "\n" == run_qvn(words + ["--json"])
    assert facts.as_json_object() == json.loads(facts.to_json())


def test_german_texts_with_language_de() -> None:
    german = TOWER.info(language="de", locale="de_DE")
    english = TOWER.info(language="en", locale="en_US")
    assert str(german).splitlines()[0].startswith("Modellname:")
    assert (german.processor, english.processor) == ("3,7 GHz 8-Core Intel Xeon E5",
                                                     "3.7 GHz 8-Core Intel Xeon E5")
    # The raw values do not depend on the language.
    assert (german.cpu_hz, german.memory_bytes) == (english.cpu_hz, english.memory_bytes)


def test_the_rest_of_the_computer_comes_as_typed_records() -> None:
    facts = LAPTOP.info(language="en", locale="en_US")
    assert facts.gpus is not None and facts.disks is not None
    assert all(isinstance(gpu, quorvane.GPU) for gpu in facts.gpus)
    assert [(disk.size, disk.kind) for disk in facts.disks] == [
        (512110190592, "SSD"), (2000398934016, "HDD")]
    assert facts.firmware_fields == quorvane.FirmwareFields(
        vendor="Halvern", version="1.24.0", date="2023-05-12")
    assert facts.virtualization is None and facts.virtualization_ids is None
    assert facts.os_release == quorvane.OSRelease(
        pretty_name="Halvern OS 3 (Tessel)", kernel_release="6.1.0-tiv")
    guest = Machine(ROOTS_DIR / "kvm-guest", is_root=True).info(language="en")
    assert guest.virtualization_ids == quorvane.VirtualizationIDs(hypervisor="kvm",
                                                                  container=None)
    # Where each line came from, by the line's key, in the same typed form.
    sources = dict(facts.sources)
    assert sources["model_name"].read_from == "/sys/class/dmi/id/product_name"
    assert quorvane.TriedSource("CPUID leaf 0x80000002", "not-applicable", "other-root") in (
        sources["processor"].tried)


def test_info_keeps_settings_to_itself(machine: Machine) -> None:
    before = quorvane.info(machine=TOWER.path, language="en")
    machine.info(language="de", locale="de_DE")
    after = quorvane.info(machine=TOWER.path, language="en")
    assert after == before and str(after) == str(before)


@pytest.mark.parametrize("form, words", [
    ("text", ["info"]),
    ("json", ["info", "--json"]),
    ("prometheus", ["info", "--format", "prometheus"]),
    ("explain", ["info", "--explain"]),
])
@pytest.mark.parametrize("machine", [TOWER, LAPTOP], ids=["tiv-forge-tower", "root-laptop"])
def test_summary_in_each_form_is_what_qvn_prints(machine: Machine, form: str,
                                                 words: List[str]) -> None:
    # qvn writes its metrics in English and the POSIX locale, whatever the settings.
    language, locale = ("en", "POSIX") if form == "prometheus" else ("de", "de_DE")
    expected = run_qvn(machine.words() + ["--language", language, "--locale", locale] + words)
    if machine.is_root:
        assert quorvane.summary(form, sysroot=machine.path, language=language,
                                locale=locale) == expected
    else:
        assert quorvane.summary(form, machine=machine.path, language=language,
                                locale=locale) == expected
    with machine.use(), quorvane.use_languages(language), quorvane.use_locale(locale):
        assert quorvane.computer_summary(form) == expected


@pytest.mark.parametrize("form", ["", "TEXT", "yaml", "text\0json", "text "])
def test_a_form_the_library_does_not_write(form: str) -> None:
    assert quorvane.computer_summary(form) is None
    with pytest.raises(quorvane.ArgumentValueError, match="form"):
        quorvane.summary(form, machine=TOWER.path)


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


def test_module_without_the_library_exits_1_naming_where_it_looked(tmp_path: Path) -> None:
    missing = str(tmp_path / "libquorvane.so.0")
    run = run_module([], QUORVANE_LIBRARY=missing)
    assert run.returncode == 1 and run.stdout == b""
    assert run.stderr.decode().startswith("quorvane: ") and missing in run.stderr.decode()


def test_a_profile_that_cannot_be_read_raises_naming_it(tmp_path: Path) -> None:
    broken = tmp_path / "broken.json"
    broken.write_text('{"registry": [1, 2', encoding="utf-8")
    for path in (tmp_path / "missing.json", broken):
        with pytest.raises(quorvane.ProfileError, match=path.name):
            quorvane.info(machine=path)
        with pytest.raises(quorvane.ProfileError, match=path.name):
            quorvane.summary("text", machine=path)


def _replaced(members: Dict[str, Any], **changes: Any) -> None:
    members.update(changes)


# What a library of another version might answer, as a change to the tower's JSON form (None:
# no answer at all), and the fault info() reports (None: it reads the answer).
ANSWERS: Dict[str, Tuple[Optional[Callable[[Dict[str, Any]], object]], Optional[str]]] = {
    "a member added": (lambda m: _replaced(m, later_fact="x"), None),
    "a record member added": (lambda m: _replaced(m, os_release={
        "pretty_name": "P", "kernel_release": "K", "build": "7"}), None),
    "a member missing": (lambda m: m.pop("usable_memory"), "usable_memory"),
    "another schema": (lambda m: _replaced(m, schema=2), "schema 1"),
    "a list where a record is": (lambda m: _replaced(m, os_release=[1]), "JSON form"),
    "not JSON": (lambda m: m.clear(), "JSON form"),
    "no answer": (None, "no summary"),
}


@pytest.mark.parametrize("change, fault", ANSWERS.values(), ids=ANSWERS.keys())
def test_an_answer_of_another_library_version(
        monkeypatch: pytest.MonkeyPatch, change: Optional[Callable[[Dict[str, Any]], object]],
        fault: Optional[str]) -> None:
    answer = None
    if change is not None:
        members = json.loads(TOWER.info(language="en").to_json())
        change(members)
        answer = json.dumps(members) if members else '{"schema": 1,'
    text = quorvane.computer_summary("text")
    monkeypatch.setattr(quorvane._info, "computer_summary",
                        lambda form: answer if form == "json" else text)
    if fault is None:
        facts = quorvane.info()
        assert facts.model_name == "Tiv Forge" and facts.to_json() == answer
        assert not hasattr(facts, "later_fact")
        assert facts.os_release in (None, quorvane.OSRelease("P", "K"))
        return
    with pytest.raises(quorvane.UnexpectedAnswerError, match=fault):
        quorvane.info()
