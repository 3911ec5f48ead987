# SPDX-License-Identifier: MIT
"""Which machine the library describes, and in which language and locale.

These settings are process-wide, as in the library: every thread's calls see the machine,
languages and locale set last. Each ``use_...`` call applies its setting at once and returns a
context manager; leaving its ``with`` block puts back the setting that was in use before.
"""

from __future__ import annotations

import os
from types import TracebackType

from ._errors import ArgumentTypeError, ProfileError
from ._native import ChildSafeLock, error_buffer, library, take_owned

# typing is imported for the type checker only: it would cost every import of the package
# a few milliseconds.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Callable, List, Optional, Type, Union
    PathLike = Union[str, "os.PathLike[str]"]


_lock = ChildSafeLock()


class _Machine:
    """A machine choice that can be made again: a profile file, or the host below a root."""

    def __init__(self, profile: Optional[str] = None, sysroot: Optional[str] = None,
                 smbios_dump: Optional[str] = None) -> None:
        self.profile = profile
        self.sysroot = sysroot
        self.smbios_dump = smbios_dump

    def apply(self) -> None:
        error = error_buffer()
        lib = library()
        if self.profile is not None:
            done = lib.QoSetupUseMachineProfileFile(self.profile.encode(), error, len(error))
        else:
            done = lib.QoSetupUseHostMachineAt(
                None if self.sysroot is None else self.sysroot.encode(),
                None if self.smbios_dump is None else self.smbios_dump.encode(),
                error, len(error))
        if not done:
            raise ProfileError(error.value.decode("utf-8", errors="replace"))


class _Setting:
    """One process-wide setting with the stack of values the open ``with`` blocks replaced."""

    def __init__(self, initial: object, apply: Callable[[object], None]) -> None:
        self.current = initial
        self._apply = apply

    def replace(self, value: object) -> object:
        with _lock:
            self._apply(value)
            previous, self.current = self.current, value
            return previous

    def restore(self, value: object) -> None:
        with _lock:
            self._apply(value)
            self.current = value


def _apply_machine(machine: object) -> None:
    assert isinstance(machine, _Machine)
    machine.apply()


def _apply_languages(languages: object) -> None:
    assert languages is None or isinstance(languages, str)
    library().QoSetupSetPreferredLanguages(None if languages is None else languages.encode())


def _apply_locale(locale: object) -> None:
    assert locale is None or isinstance(locale, str)
    library().QoSetupSetCurrentLocale(None if locale is None else locale.encode())


_machine = _Setting(_Machine(), _apply_machine)
_languages = _Setting(None, _apply_languages)
_locale = _Setting(None, _apply_locale)


class Setting:
    """A setting made by one of the ``use_...`` calls; as a context manager, leaving the block
    brings back what was set before."""

    def __init__(self, setting: _Setting, value: object) -> None:
        self._setting = setting
        self._previous = setting.replace(value)

    def __enter__(self) -> "Setting":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 trace: Optional[TracebackType]) -> None:
        self._setting.restore(self._previous)


def _path(value: object, name: str) -> str:
    if not isinstance(value, (str, os.PathLike)):
        raise ArgumentTypeError(f"{name} must be a path, not {type(value).__name__}")
    path = os.fspath(value)
    if not isinstance(path, str):
        raise ArgumentTypeError(f"{name} must be a text path, not bytes")
    return path


def use_profile(path: PathLike) -> Setting:
    """Takes every fact from the machine profile (JSON) at `path`.

    Raises ProfileError, naming the file, the place and the problem, when the profile cannot
    be read; the machine in use is unchanged then.
    """
    return Setting(_machine, _Machine(profile=_path(path, "path")))


def use_host(sysroot: Optional[PathLike] = None, smbios_dump: Optional[PathLike] = None) -> Setting:
    """Reads the computer the process runs on: below `sysroot` (a directory holding a captured
    sys/, proc/, etc/) when given, with the SMBIOS table of `smbios_dump` (a file as
    ``dmidecode --dump-bin`` writes it) when given. Raises ProfileError when either cannot be read.
    """
    root = None if sysroot is None else _path(sysroot, "sysroot")
    dump = None if smbios_dump is None else _path(smbios_dump, "smbios_dump")
    return Setting(_machine, _Machine(sysroot=root, smbios_dump=dump))


def _language_list(languages: Union[str, List[str], None]) -> Optional[str]:
    if languages is None or isinstance(languages, str):
        return languages
    if isinstance(languages, list) and all(isinstance(entry, str) for entry in languages):
        return ",".join(languages)
    raise ArgumentTypeError("languages must be a str, a list of str or None")


def use_languages(languages: Union[str, List[str], None]) -> Setting:
    """Sets the preferred languages of the string tables, tried in order ("de", "fr-CA,fr",
    ["pt-BR", "pt"]); None returns to the process environment (LANGUAGE, LC_ALL, ...)."""
    return Setting(_languages, _language_list(languages))


def use_locale(locale: Optional[str]) -> Setting:
    """Sets the locale for numbers ("en_US", "de_DE", "POSIX"); None returns to the process
    environment (LC_ALL, LC_NUMERIC, LANG)."""
    if locale is not None and not isinstance(locale, str):
        raise ArgumentTypeError(f"locale must be a str or None, not {type(locale).__name__}")
    return Setting(_locale, locale)


def dump_profile() -> str:
    """The machine in use written as a machine profile (JSON text), to replay anywhere with
    ``use_profile``."""
    text = take_owned(library().QoSetupCopyMachineProfile())
    if text is None:
        raise ProfileError("the machine could not be written as a profile")
    return text
