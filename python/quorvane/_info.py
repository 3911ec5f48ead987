# SPDX-License-Identifier: MIT
"""``info()``: the computer's summary as the library writes it (``QVN_CopyComputerSummary``),
its JSON form read into typed records and its text form kept for ``str()``."""

from __future__ import annotations

import ctypes
import json
import sys

from . import _setup
from ._errors import ArgumentValueError, UnexpectedAnswerError
from ._functions import computer_summary
from ._native import WRITER_HOOK, library
from ._records import GPU, Disk, FactOrigin, FirmwareFields, OSRelease, TriedSource
from ._records import VirtualizationIDs

# typing and dataclasses are imported for the type checker only: they would cost every import
# of the package milliseconds (Info is made as the records are, see _records).
TYPE_CHECKING = False
if TYPE_CHECKING:
    from dataclasses import dataclass
    from typing import Any, Dict, List, Optional, Tuple, Type, TypeVar, Union
    _Record = TypeVar("_Record")
else:
    from ._frozen import dataclass

# The version of the JSON form's layout that this package reads.
SCHEMA = 1

# Where an Info made by info() keeps the summary's texts: beside its fields, so that they are
# copied and pickled with it but take no part in ==, hash, repr or dataclasses.asdict.
_TEXT = "_summary_text"
_JSON = "_summary_json"


@dataclass(frozen=True)
class Info:
    """What the computer is, as the members of ``qvn info --json`` (schema 1): each fact's
    display text (in the chosen language and locale) beside its raw value; None for a fact
    the machine does not state. The rest of the computer (graphics to operating system) has
    typed records as its raw values. `sources` pairs each line's key ("model_name",
    "packages", ...) with where its value came from and why the sources tried before it gave
    nothing; `uuid_source` is "firmware" or "machine-id" where the host says which gave the
    hardware UUID.

    ``str()`` of an Info from info() is the summary ``qvn info`` prints for that computer,
    taken when info() asked; ``to_json()`` the line ``qvn info --json`` prints."""

    model_name: Optional[str]
    model_identifier: Optional[str]
    processor: Optional[str]
    cpu_hz: Optional[int]
    packages: Optional[int]
    cores: Optional[int]
    logical_cpus: Optional[int]
    memory: Optional[str]
    memory_bytes: Optional[int]
    usable_memory: Optional[str]
    usable_memory_bytes: Optional[int]
    memory_upgradable: Optional[bool]
    bus_speed: Optional[str]
    bus_hz: Optional[int]
    serial_number: Optional[str]
    configuration_code: Optional[str]
    board_identifier: Optional[str]
    hardware_uuid: Optional[str]
    graphics: Optional[str]
    gpus: Optional[Tuple[GPU, ...]]
    storage: Optional[str]
    disks: Optional[Tuple[Disk, ...]]
    firmware: Optional[str]
    firmware_fields: Optional[FirmwareFields]
    virtualization: Optional[str]
    virtualization_ids: Optional[VirtualizationIDs]
    operating_system: Optional[str]
    os_release: Optional[OSRelease]
    sources: Tuple[Tuple[str, FactOrigin], ...]
    uuid_source: Optional[str]

    @property
    def serial(self) -> Optional[str]:
        """The serial number (the JSON's short key)."""
        return self.serial_number

    @property
    def uuid(self) -> Optional[str]:
        """The hardware UUID (the JSON's short key)."""
        return self.hardware_uuid

    def __str__(self) -> str:
        """The lines ``qvn info`` prints (without the last line end); the repr for an Info
        not made by info()."""
        text = self.__dict__.get(_TEXT)
        return text if isinstance(text, str) else repr(self)

    def to_json(self) -> str:
        """The one-line JSON text ``qvn info --json`` prints (without its line end). Only an
        Info made by info() has it: another raises UnexpectedAnswerError."""
        text = self.__dict__.get(_JSON)
        if not isinstance(text, str):
            raise UnexpectedAnswerError("only an Info made by info() carries the JSON line")
        return text

    def as_json_object(self) -> Dict[str, Any]:
        """The object ``qvn info --json`` prints, key for key and in its order."""
        members: Dict[str, Any] = json.loads(self.to_json())
        return members


def _made(kind: Type[_Record], members: Dict[str, Any]) -> _Record:
    """The record of the members; a member it has no field for (one a later library may add,
    as the JSON form grows only by new members) is left out. A missing one raises TypeError."""
    try:
        return kind(**members)
    except TypeError:
        import dataclasses  # only for a later library's JSON: the import costs milliseconds

        fields = {field.name for field in dataclasses.fields(kind)}
        return kind(**{key: value for key, value in members.items() if key in fields})


def _record(kind: Type[_Record], members: Optional[Dict[str, Any]]) -> Optional[_Record]:
    return None if members is None else _made(kind, members)


def _records(kind: Type[_Record],
             items: Optional[List[Dict[str, Any]]]) -> Optional[Tuple[_Record, ...]]:
    return None if items is None else tuple(_made(kind, members) for members in items)


def _disks(items: Optional[List[Dict[str, Any]]]) -> Optional[Tuple[Disk, ...]]:
    if items is None:
        return None
    return tuple(Disk(size=disk["bytes"], kind=disk["kind"], model=disk["model"])
                 for disk in items)


def _origin(members: Dict[str, Any]) -> FactOrigin:
    tried = members["tried"]  # most often empty: the first source gave the value
    return FactOrigin(members["from"], tuple([
        TriedSource(source["source"], source["reason"], source.get("cause"))
        for source in tried]) if tried else ())


def _line(text: Optional[str], form: str) -> str:
    if text is None:
        raise UnexpectedAnswerError(f"the library gave no summary in the form {form!r}")
    return text[:-1] if text.endswith("\n") else text


def _parsed(line: str) -> Info:
    """The Info of the JSON form: its members as fields, each record typed; "schema" checked
    and the two short keys (which repeat a field) left out."""
    try:
        members = json.loads(line)
        if members.pop("schema") != SCHEMA:
            raise UnexpectedAnswerError(f"the summary is not of JSON schema {SCHEMA}")
        del members["serial"], members["uuid"]
        members["gpus"] = _records(GPU, members["gpus"])
        members["disks"] = _disks(members["disks"])
        members["firmware_fields"] = _record(FirmwareFields, members["firmware_fields"])
        members["virtualization_ids"] = _record(VirtualizationIDs, members["virtualization_ids"])
        members["os_release"] = _record(OSRelease, members["os_release"])
        members["sources"] = tuple((key, _origin(origin))
                                   for key, origin in members["sources"].items())
        return _made(Info, members)
    except (KeyError, TypeError, ValueError, AttributeError) as error:
        raise UnexpectedAnswerError(f"the summary's JSON form cannot be read: {error!r}") from error


def _divert_line(writer: int, text: Optional[bytes], context: Optional[int]) -> None:
    # The library's notes (a UUID it could not read) go to standard error, as with qvn, so
    # that a summary printed to standard output stays the summary alone.
    del writer, context
    if text is not None:
        print(text.decode("utf-8", errors="replace"), file=sys.stderr)


_divert_hook = WRITER_HOOK(_divert_line)
_divert_pointer = ctypes.cast(_divert_hook, ctypes.c_void_p)


def _diverted(forms: Tuple[str, ...]) -> List[Optional[str]]:
    """The summary in each form, the library's lines diverted meanwhile."""
    lib = library()
    lib.QoSetupSetWriterHook(_divert_pointer, None)
    try:
        return [computer_summary(form) for form in forms]
    finally:
        lib.QoSetupSetWriterHook(None, None)


def _summaries(forms: Tuple[str, ...], machine: Optional[_setup.PathLike],
               sysroot: Optional[_setup.PathLike], language: Union[str, List[str], None],
               locale: Optional[str], smbios_dump: Optional[_setup.PathLike]
               ) -> List[Optional[str]]:
    """The summary in each form under the settings given, which hold for these calls only."""
    if machine is not None and (sysroot is not None or smbios_dump is not None):
        raise ArgumentValueError("machine excludes sysroot and smbios_dump")
    with _setup._lock:
        if machine is None and sysroot is None and smbios_dump is None and (
                language is None and locale is None):
            return _diverted(forms)  # most calls: the settings in use, nothing to put back
        import contextlib

        with contextlib.ExitStack() as settings:
            if machine is not None:
                settings.enter_context(_setup.use_profile(machine))
            if sysroot is not None or smbios_dump is not None:
                settings.enter_context(_setup.use_host(sysroot, smbios_dump))
            if language is not None:
                settings.enter_context(_setup.use_languages(language))
            if locale is not None:
                settings.enter_context(_setup.use_locale(locale))
            answers = _diverted(forms)
        return answers


# The last summary read and its Info: asked again on a machine that has not changed, the library
# answers the same texts, and the Info (immutable) is handed out again instead of being read
# anew. One entry, replaced whole, so it never grows and a thread sees a consistent one.
_last: Optional[Tuple[str, str, Info]] = None


def info(machine: Optional[_setup.PathLike] = None, sysroot: Optional[_setup.PathLike] = None,
         language: Union[str, List[str], None] = None, locale: Optional[str] = None, *,
         smbios_dump: Optional[_setup.PathLike] = None) -> Info:
    """What the computer is, as ``qvn info --json`` tells it; ``str()`` of the answer is what
    ``qvn info`` prints.

    By default the machine, languages and locale in use (the computer the process runs on, in
    the process environment's language). `machine` takes the facts from a machine profile;
    `sysroot` and `smbios_dump` read the host below a directory or from an SMBIOS dump;
    `language` and `locale` choose the texts' language and number format. Settings given here
    hold for this call only. Raises ProfileError when the profile, root or dump cannot be read.
    """
    global _last
    json_form, text_form = _summaries(("json", "text"), machine, sysroot, language, locale,
                                      smbios_dump)
    line, text = _line(json_form, "json"), _line(text_form, "text")
    last = _last
    if last is not None and last[0] == line and last[1] == text:
        return last[2]
    facts = _parsed(line)
    object.__setattr__(facts, _JSON, line)
    object.__setattr__(facts, _TEXT, text)
    _last = (line, text, facts)
    return facts


def summary(form: str, machine: Optional[_setup.PathLike] = None,
            sysroot: Optional[_setup.PathLike] = None, language: Union[str, List[str], None] = None,
            locale: Optional[str] = None, *, smbios_dump: Optional[_setup.PathLike] = None) -> str:
    """The summary in one of the library's forms ("text", "json", "prometheus", "explain"),
    as ``qvn info`` prints it, under the settings info() takes. Raises ArgumentValueError for
    a form the library does not write."""
    text, = _summaries((form,), machine, sysroot, language, locale, smbios_dump)
    if text is None:
        raise ArgumentValueError(f"the library writes no summary in the form {form!r}")
    return text
