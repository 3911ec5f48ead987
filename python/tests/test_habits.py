# SPDX-License-Identifier: MIT
"""Info and its records behave as frozen dataclasses do; the former names warn; every error
the package raises is a QuorvaneError."""

from __future__ import annotations

import copy
import dataclasses
import inspect
import json
import pickle
import warnings
from pathlib import Path
from typing import Any, Callable, Dict, List

import pytest

import quorvane
from helpers import LAPTOP, MACHINES, TOWER, machine_id, run_python


def pickled(protocol: int) -> Callable[[Any], Any]:
    return lambda value: pickle.loads(pickle.dumps(value, protocol))


# What a caller does with a dataclass first, each giving back an equal object.
ROUND_TRIPS: Dict[str, Callable[[Any], Any]] = {
    "copy": copy.copy,
    "deepcopy": copy.deepcopy,
    **{f"pickle-{protocol}": pickled(protocol)
       for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1)},
}


@pytest.fixture(scope="module")
def laptop() -> quorvane.Info:
    """A computer that states every record (graphics to operating system)."""
    return LAPTOP.info(language="de", locale="de_DE")


@pytest.mark.parametrize("round_trip", ROUND_TRIPS.values(), ids=ROUND_TRIPS.keys())
def test_round_trips_keep_the_info_its_hash_and_its_texts(
        laptop: quorvane.Info, round_trip: Callable[[Any], Any]) -> None:
    again = round_trip(laptop)
    assert again == laptop and hash(again) == hash(laptop)
    assert str(again) == str(laptop) and again.to_json() == laptop.to_json()
    assert again.gpus == laptop.gpus and again.sources == laptop.sources


def test_asdict_gives_plain_data_json_can_write(laptop: quorvane.Info) -> None:
    members = dataclasses.asdict(laptop)
    assert [field.name for field in dataclasses.fields(laptop)] == list(members)
    assert members["gpus"][0] == {"vendor_id": "1e2b", "device_id": "1c8d",
                                  "name": "HDV Vireo HX 40 Mobile", "kind": "discrete"}
    assert members["os_release"] == dataclasses.asdict(laptop.os_release)
    assert dict(members["sources"])["storage"] == {"read_from": "/sys/block", "tried": ()}
    assert json.loads(json.dumps(members))["disks"][0]["size"] == 512110190592


@pytest.mark.parametrize("machine", MACHINES, ids=machine_id)
def test_equal_exactly_when_the_facts_are(machine: Any) -> None:
    facts = machine.info(language="en", locale="en_US")
    assert machine.info(language="en", locale="en_US") == facts
    assert {facts: "x"}[machine.info(language="en", locale="en_US")] == "x"
    other = TOWER if machine != TOWER else LAPTOP
    assert other.info(language="en", locale="en_US") != facts
    assert dataclasses.replace(facts, model_name="Changed") != facts


def test_frozen_all_the_way_down(laptop: quorvane.Info) -> None:
    assert laptop.gpus is not None and laptop.os_release is not None
    records = [laptop, laptop.gpus[0], laptop.os_release, laptop.sources[0][1],
               dict(laptop.sources)["processor"].tried[0]]
    for record in records:
        with pytest.raises(dataclasses.FrozenInstanceError):
            setattr(record, dataclasses.fields(record)[0].name, "changed")
    assert isinstance(laptop.sources, tuple) and isinstance(laptop.gpus, tuple)


def _dataclass_of_the_same_fields(record: type) -> Any:
    """What dataclasses.dataclass(frozen=True) makes of the record's annotations and defaults."""
    names = record.__annotations__
    namespace = {"__module__": record.__module__, "__qualname__": record.__qualname__,
                 "__annotations__": dict(names),
                 **{name: vars(record)[name] for name in names if name in vars(record)}}
    return dataclasses.dataclass(frozen=True)(type(record.__name__, (), namespace))


def _raised(call: Callable[[], Any]) -> Any:
    try:
        call()
    except Exception as error:
        return type(error), str(error)
    return None


def test_each_record_behaves_as_the_dataclass_of_its_fields(laptop: quorvane.Info) -> None:
    assert laptop.gpus and laptop.disks and laptop.firmware_fields and laptop.os_release
    processor = dict(laptop.sources)["processor"]
    samples: List[Any] = [
        laptop, laptop.gpus[0], laptop.disks[0], laptop.firmware_fields,
        quorvane.VirtualizationIDs("kvm", None), laptop.os_release, processor,
        processor.tried[0], quorvane.TriedSource("a", "b")]
    records = {value for value in vars(quorvane).values() if dataclasses.is_dataclass(value)}
    assert {type(sample) for sample in samples} == records  # a new record needs a sample here
    for ours in samples:
        kind = type(ours)
        twin = _dataclass_of_the_same_fields(kind)
        values = [getattr(ours, field.name) for field in dataclasses.fields(twin)]
        theirs = twin(*values)
        assert (repr(ours), hash(ours)) == (repr(theirs), hash(theirs)), kind
        assert ours == kind(*values) and ours != theirs and theirs != ours
        assert kind(*values[:-1], "changed") != ours
        assert dataclasses.asdict(ours) == dataclasses.asdict(theirs)
        assert dataclasses.astuple(ours) == dataclasses.astuple(theirs)
        assert [(f.name, f.type, f.default) for f in dataclasses.fields(kind)] == [
            (f.name, f.type, f.default) for f in dataclasses.fields(twin)]
        assert getattr(kind, "__match_args__", None) == getattr(twin, "__match_args__", None)
        assert inspect.signature(kind) == inspect.signature(twin)
        first = dataclasses.fields(twin)[0].name
        by_name = {field.name: value for field, value in zip(dataclasses.fields(twin), values)}
        renamed = {name: value for name, value in by_name.items() if name != first}
        assert dataclasses.replace(ours, **{first: "x"}) == kind("x", *values[1:])
        misuses: List[Callable[[Any, Any], Any]] = [
            lambda record, value: setattr(value, first, 1),
            lambda record, value: setattr(value, "other", 1),
            lambda record, value: delattr(value, first),
            lambda record, value: record(),
            lambda record, value: record(*values, 1),
            lambda record, value: record(*values, other=1),
            lambda record, value: record(*values[:1], **{first: 1}),
            lambda record, value: record(**{**by_name, first: 1}),
            lambda record, value: record(**{**renamed, "other": 1}),
        ]
        for misuse in misuses:
            # The same error with the same message.
            assert _raised(lambda: misuse(kind, ours)) == _raised(lambda: misuse(twin, theirs))


@pytest.mark.parametrize("annotation, default", [
    ("ClassVar[int]", None), ("InitVar[int]", None), ("int", dataclasses.field(default=1)),
    ("List[int]", [])], ids=["class variable", "init variable", "field()", "mutable default"])
def test_a_record_takes_plain_fields_only(annotation: str, default: Any) -> None:
    # Each is something the dataclass reads otherwise than as a field with a default.
    from quorvane._frozen import frozen_record
    namespace: Dict[str, Any] = {"__annotations__": {"a": "str", "b": annotation}}
    if default is not None:
        namespace["b"] = default
    with pytest.raises(TypeError, match="Record.b"):
        frozen_record(type("Record", (), namespace))


def test_importing_and_asking_does_not_load_dataclasses_or_typing() -> None:
    # Each costs milliseconds at the start of every process that imports the package.
    run = run_python(f"""
        import sys, quorvane
        quorvane.info(machine={str(TOWER.path)!r})
        print(sorted({{"dataclasses", "inspect", "typing"}} & set(sys.modules)))
    """)
    assert run.stdout == "[]\n", run.stderr


def test_an_info_made_otherwise_has_no_summary_texts(laptop: quorvane.Info) -> None:
    changed = dataclasses.replace(laptop, model_name="Changed")
    assert str(changed) == repr(changed) and "model_name='Changed'" in str(changed)
    with pytest.raises(quorvane.QuorvaneError, match="info"):
        changed.to_json()


@pytest.mark.parametrize("old, new", [
    ("Gpu", "GPU"), ("OsRelease", "OSRelease"), ("VirtualizationIds", "VirtualizationIDs")])
def test_former_names_warn_and_are_the_new_ones(old: str, new: str) -> None:
    with pytest.warns(DeprecationWarning, match=f"quorvane.{new}"):
        assert getattr(quorvane, old) is getattr(quorvane, new)
    with pytest.warns(DeprecationWarning):
        exec(f"from quorvane import {old}", {})
    assert old not in quorvane.__all__ and new in quorvane.__all__


def test_current_names_do_not_warn(laptop: quorvane.Info) -> None:
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        exec("from quorvane import *", {})
        assert laptop.disks is not None and laptop.disks[0].size == 512110190592
    with pytest.warns(DeprecationWarning, match="Disk.size"):
        assert laptop.disks[0].bytes == laptop.disks[0].size
    with pytest.raises(AttributeError, match="Nonesuch"):
        getattr(quorvane, "Nonesuch")


def test_every_error_class_is_exported_under_the_base() -> None:
    errors = [value for value in vars(quorvane).values()
              if isinstance(value, type) and issubclass(value, BaseException)]
    assert quorvane.QuorvaneError in errors and quorvane.LibraryNotFoundError in errors
    for error in errors:
        assert issubclass(error, quorvane.QuorvaneError), error
        assert error.__name__ in quorvane.__all__


# Each misuse and failure, with the built-in error it also is.
FAILURES: Dict[str, Any] = {
    "missing profile": (lambda tmp: quorvane.info(machine=tmp / "missing.json"), ValueError),
    "broken profile": (lambda tmp: quorvane.use_profile(tmp / "broken.json"), ValueError),
    "missing root": (lambda tmp: quorvane.info(sysroot=tmp / "none"), ValueError),
    "machine and root": (lambda tmp: quorvane.info(machine=TOWER.path, sysroot=tmp),
                         ValueError),
    "path of a number": (lambda tmp: quorvane.info(machine=42),  # type: ignore[arg-type]
                         TypeError),
    "languages of numbers": (lambda tmp: quorvane.info(language=[3]),  # type: ignore[list-item]
                             TypeError),
    "locale of a number": (lambda tmp: quorvane.use_locale(7),  # type: ignore[arg-type]
                           TypeError),
    "text for a size": (lambda tmp: quorvane.ram_description("8 GB"),  # type: ignore[arg-type]
                        TypeError),
    "negative size": (lambda tmp: quorvane.ram_description(-1), ValueError),
    "a lone surrogate": (lambda tmp: quorvane.localized_cpu_description("\ud800"), ValueError),
    "form of a number": (lambda tmp: quorvane.computer_summary(1),  # type: ignore[arg-type]
                         TypeError),
    "unknown form": (lambda tmp: quorvane.summary("yaml"), ValueError),
    "hand-made Info": (lambda tmp: dataclasses.replace(
        TOWER.info(), model_name="x").to_json(), RuntimeError),
}


@pytest.mark.parametrize("fail, builtin", FAILURES.values(), ids=FAILURES.keys())
def test_every_error_is_a_quorvane_error(tmp_path: Path, fail: Callable[[Path], Any],
                                         builtin: type) -> None:
    (tmp_path / "broken.json").write_text('{"registry": [1, 2', encoding="utf-8")
    with pytest.raises(quorvane.QuorvaneError) as raised:
        fail(tmp_path)
    assert isinstance(raised.value, builtin)


def test_a_library_that_cannot_be_loaded_is_a_quorvane_error(tmp_path: Path) -> None:
    run = run_python("""
        import quorvane
        try:
            quorvane.info()
        except quorvane.QuorvaneError as error:
            print(type(error).__name__, isinstance(error, OSError))
    """, QUORVANE_LIBRARY=str(tmp_path / "libquorvane.so.0"))
    assert run.stdout == "LibraryNotFoundError True\n", run.stderr
