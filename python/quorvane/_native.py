# SPDX-License-Identifier: MIT
"""Finding and loading libquorvane.so.0, and the C calls the package makes.

The library is loaded once, on first use. Every result the library hands over passes through
``take_owned`` (a Copy or Create result: read, then released exactly once) or ``read_borrowed``
(a Get result: read inside a deferred-release pool of the calling thread, never released).
"""

from __future__ import annotations

import ctypes
import os
import threading

from ._errors import ArgumentValueError, LibraryNotFoundError

# typing is imported for the type checker only: it would cost every import of the package
# a few milliseconds.
TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Callable, Iterator, List, Optional, Tuple
    # A string reference crosses as a plain pointer (an int, or None for NULL).
    StringRef = Optional[int]

LIBRARY_NAME = "libquorvane.so.0"
LIBRARY_VARIABLE = "QUORVANE_LIBRARY"

_UTF8 = 2  # kQoStringEncodingUTF8
_ERROR_SIZE = 1024


class _Prototype:
    """One C function: its result type and argument types, for ctypes."""

    def __init__(self, restype: object, *argtypes: object) -> None:
        self.restype = restype
        self.argtypes = list(argtypes)


_u32, _i32, _u64, _byte = ctypes.c_uint32, ctypes.c_int32, ctypes.c_uint64, ctypes.c_ubyte
_ptr, _cstr, _size, _bool = ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_bool

# The C declarations the package relies on: the QVN_ functions, the object calls that read and
# release their results and the set-up calls.
_PROTOTYPES = {
    "QVN_BusSpeedInHz": _Prototype(_u32),
    "QVN_CopyBusSpeedDescription": _Prototype(_ptr, _u32),
    "QVN_CopyCurrentBusSpeedDescription": _Prototype(_ptr),
    "QVN_CopyCPUKind": _Prototype(_ptr, _byte),
    "QVN_NumberOfCPUs": _Prototype(_u32),
    "QVN_CPUSpeedInHz": _Prototype(_u32),
    "QVN_CopyCPUDescription": _Prototype(_ptr, _i32, _u32, _ptr),
    "QVN_CopyCurrentCPUDescription": _Prototype(_ptr),
    "QVN_GetCurrentCPUDescriptionWithFormat": _Prototype(_ptr, _u32),
    "QVN_GetLocalizedCPUDescriptionForCPUDescription": _Prototype(_ptr, _ptr),
    "QVN_GetLocalizedMarketingName": _Prototype(_ptr),
    "QVN_PhysicalMemorySize": _Prototype(_u64),
    "QVN_CopyRAMDescription": _Prototype(_ptr, _u64),
    "QVN_CopyDiskSizeDescription": _Prototype(_ptr, _u64),
    "QVN_CopyCurrentRAMDescription": _Prototype(_ptr),
    "QVN_CopyCurrentRAMDescriptionWithType": _Prototype(_ptr),
    "QVN_CopyComputerModelName": _Prototype(_ptr, _byte),
    "QVN_CopyIOPlatformSerialNumberString": _Prototype(_ptr),
    "QVN_CopyFormattedSerialNumber": _Prototype(_ptr),
    "QVN_CopyMachineConfigurationCode": _Prototype(_ptr),
    "QVN_GetComputerUniqueIdentfier": _Prototype(_ptr),
    "QVN_CopyHostUUID": _Prototype(_ptr),
    "QVN_IsPlatformFeatureEnabled": _Prototype(_byte, _u32),
    "QVN_PhysicalMemoryIsUpgradable": _Prototype(_byte),
    "QVN_CopyGraphicsDescription": _Prototype(_ptr),
    "QVN_CopyStorageDescription": _Prototype(_ptr),
    "QVN_CopyFirmwareDescription": _Prototype(_ptr),
    "QVN_CopyVirtualizationDescription": _Prototype(_ptr),
    "QVN_CopyFactSources": _Prototype(_ptr),
    "QVN_CopyComputerSummary": _Prototype(_ptr, _cstr),
    "QoRelease": _Prototype(None, _ptr),
    "QoStringCreateWithBytes": _Prototype(_ptr, _cstr, _size, ctypes.c_int),
    "QoStringGetUTF8": _Prototype(_ptr, _ptr),
    "QoStringGetUTF8Length": _Prototype(_size, _ptr),
    "QoPoolPush": _Prototype(ctypes.c_uint64),
    "QoPoolPop": _Prototype(None, ctypes.c_uint64),
    "QoSetupUseMachineProfileFile": _Prototype(_bool, _cstr, _ptr, _size),
    "QoSetupUseHostMachineAt": _Prototype(_bool, _cstr, _cstr, _ptr, _size),
    "QoSetupCopyMachineProfile": _Prototype(_ptr),
    "QoSetupSetPreferredLanguages": _Prototype(None, _cstr),
    "QoSetupSetCurrentLocale": _Prototype(None, _cstr),
    "QoSetupSetWriterHook": _Prototype(None, _ptr, _ptr),
}

# The writer hook's C type: void (*)(QoWriter writer, const char *text, void *context).
WRITER_HOOK = ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)


def _package_prefix_dirs(package_dir: str) -> List[str]:
    """The library directories of the prefix this package is installed under.

    A package in ``PREFIX/lib/python3/dist-packages/quorvane`` (or ``.../site-packages``) has
    its library in ``PREFIX/lib/<multiarch>``, ``PREFIX/lib64`` or ``PREFIX/lib``.
    """
    # os.path rather than pathlib, and sysconfig only here: importing either would cost every
    # import of the package a few milliseconds.
    parent = package_dir
    while os.path.dirname(parent) != parent:
        parent, name = os.path.dirname(parent), os.path.basename(parent)
        if name in ("lib", "lib64"):
            lib = os.path.join(parent, "lib")
            dirs = []
            import sysconfig

            multiarch = sysconfig.get_config_var("MULTIARCH")
            if isinstance(multiarch, str) and multiarch:
                dirs.append(os.path.join(lib, multiarch))
            try:
                entries = sorted(os.listdir(lib))
            except OSError:
                entries = []
            dirs += [os.path.join(lib, entry) for entry in entries if "-linux-gnu" in entry]
            dirs += [os.path.join(parent, "lib64"), lib]
            return list(dict.fromkeys(dirs))
    return []


def library_candidates() -> List[str]:
    """Where the library is looked for, in order.

    ``QUORVANE_LIBRARY`` when it is set (then nothing else); otherwise the package's own
    directory (where the wheel puts the library, with its bundle beside it), the library
    directories of the prefix the package is installed under (a ``cmake --install`` tree, the
    Debian packages), and last the system's loader by the name ``libquorvane.so.0``.
    """
    return list(_candidates())


def _candidates() -> Iterator[str]:
    """library_candidates() one by one: the loader stops at the first that loads, so the
    wheel's library beside the package spares it the search of the prefix (and sysconfig)."""
    chosen = os.environ.get(LIBRARY_VARIABLE)
    if chosen:
        yield chosen
        return
    package_dir = os.path.dirname(os.path.realpath(__file__))
    beside = os.path.join(package_dir, LIBRARY_NAME)
    if os.path.exists(beside):
        yield beside
    for directory in _package_prefix_dirs(package_dir):
        path = os.path.join(directory, LIBRARY_NAME)
        if os.path.exists(path):
            yield path
    yield LIBRARY_NAME


def _load() -> ctypes.CDLL:
    tried: List[Tuple[str, str]] = []
    for candidate in _candidates():
        try:
            library = ctypes.CDLL(candidate)
        except OSError as error:
            tried.append((candidate, str(error)))
            continue
        for name, prototype in _PROTOTYPES.items():
            function = getattr(library, name)
            function.restype = prototype.restype
            function.argtypes = prototype.argtypes
        return library
    lines = "\n".join(f"  {where}: {why}" for where, why in tried)
    raise LibraryNotFoundError(
        f"the Quorvane library could not be loaded; tried:\n{lines}\n"
        f"(install the wheel, which carries the library, or the Debian package libquorvane0; "
        f"or set {LIBRARY_VARIABLE} to the path of {LIBRARY_NAME})"
    )


class ChildSafeLock:
    """A re-entrant lock of the package's that a child forked while another thread held it
    finds free: the thread holding it does not exist in the child, so the child would wait on
    it for ever (``multiprocessing`` with the fork start method does this). Each child makes it
    afresh (``os.register_at_fork``). Used as a context manager."""

    def __init__(self) -> None:
        self._lock = threading.RLock()
        os.register_at_fork(after_in_child=self._make_afresh)

    def _make_afresh(self) -> None:
        self._lock = threading.RLock()

    def __enter__(self) -> bool:
        return self._lock.acquire()

    def __exit__(self, *exception: object) -> None:
        self._lock.release()


_library: Optional[ctypes.CDLL] = None
_load_lock = ChildSafeLock()


def library() -> ctypes.CDLL:
    """The loaded library, loading it on first use (LibraryNotFoundError when it cannot be)."""
    global _library
    if _library is None:
        with _load_lock:
            if _library is None:
                _library = _load()
    return _library


def text_of(string: StringRef) -> Optional[str]:
    """The text of a string the caller may read; None for NULL. Not released."""
    if not string:
        return None
    lib = library()
    data = lib.QoStringGetUTF8(string)
    length = lib.QoStringGetUTF8Length(string)
    return ctypes.string_at(data, length).decode("utf-8", errors="replace")


def take_owned(string: StringRef) -> Optional[str]:
    """The text of an owned result (a Copy function's); releases it, exactly once."""
    if not string:
        return None
    try:
        return text_of(string)
    finally:
        library().QoRelease(string)


def read_borrowed(call: Callable[[], Any]) -> Optional[str]:
    """Makes a Get call inside a pool of the calling thread and reads its result before the
    pool drains; the result is never released here."""
    lib = library()
    pool = lib.QoPoolPush()
    try:
        return text_of(call())
    finally:
        lib.QoPoolPop(pool)


class OwnedString:
    """A string object made from Python text for one call; released when the block ends."""

    def __init__(self, text: Optional[str]) -> None:
        self._text = text
        self.ref: StringRef = None

    def __enter__(self) -> StringRef:
        if self._text is None:
            return None
        try:
            data = self._text.encode("utf-8")
        except UnicodeEncodeError as error:
            raise ArgumentValueError(f"not a text the library can hold: {self._text!r}") from error
        self.ref = library().QoStringCreateWithBytes(data, len(data), _UTF8)
        if not self.ref:
            raise ArgumentValueError(f"not a text the library can hold: {self._text!r}")
        return self.ref

    def __exit__(self, *exc: object) -> None:
        if self.ref:
            library().QoRelease(self.ref)
            self.ref = None


def error_buffer() -> ctypes.Array[ctypes.c_char]:
    """A buffer for a set-up call's error message."""
    return ctypes.create_string_buffer(_ERROR_SIZE)
