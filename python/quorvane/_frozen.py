# SPDX-License-Identifier: MIT
"""Frozen records that are frozen dataclasses without the price of making one at import.

``dataclasses.dataclass`` imports ``inspect`` and compiles each class's methods from source
text when the class is made: most of what importing this package cost. ``frozen_record`` gives
a class the methods ``dataclass(frozen=True)`` would (``__init__``, ``__repr__``, ``__eq__``,
``__hash__``, ``__setattr__``, ``__delattr__``, and where Python has them ``__match_args__``
and ``__replace__``) as closures over its field names, which cost nothing to make. What
only the dataclasses module's own functions read (``__dataclass_fields__``,
``__dataclass_params__``) and the class's ``__signature__`` are made the first time something
asks for them, from a real frozen dataclass of the same fields: ``dataclasses.fields``,
``asdict``, ``replace``, ``is_dataclass`` and ``inspect.signature`` see exactly what they would
see for the dataclass.

A module declares its records with ``@dataclass(frozen=True)``, importing ``dataclass`` from
the dataclasses module for the type checker and from here when it runs.
"""

from __future__ import annotations

import operator
import reprlib
import sys

TYPE_CHECKING = False
if TYPE_CHECKING:
    from typing import Any, Callable, Dict, List, Tuple, TypeVar
    _Class = TypeVar("_Class", bound=type)

# What a dataclass has that only the dataclasses module and inspect read: made on first use.
_MADE_ON_FIRST_USE = ("__dataclass_fields__", "__dataclass_params__", "__signature__")


def _frozen_error(message: str) -> AttributeError:
    # Assigning to a record is a mistake: only then is dataclasses imported for its error.
    from dataclasses import FrozenInstanceError
    return FrozenInstanceError(message)


class _OnFirstUse:
    """Stands in the class for one of `_MADE_ON_FIRST_USE` until it is first read; then puts
    the real attributes, taken from a frozen dataclass of the same fields, in its place."""

    def __init__(self, record: type, name: str, defaults: Dict[str, object]) -> None:
        self._record = record
        self._name = name
        self._defaults = defaults

    def __get__(self, instance: object, owner: object = None) -> Any:
        import dataclasses
        import inspect

        record = self._record
        namespace: Dict[str, object] = {
            "__module__": record.__module__, "__qualname__": record.__qualname__,
            "__annotations__": dict(record.__annotations__), **self._defaults}
        twin: Any = dataclasses.dataclass(frozen=True)(type(record.__name__, (), namespace))
        # Each reader that comes first makes the same values: replacing them is harmless.
        setattr(record, "__dataclass_fields__", twin.__dataclass_fields__)
        setattr(record, "__dataclass_params__", twin.__dataclass_params__)
        setattr(record, "__signature__", inspect.signature(twin))
        return getattr(record, self._name)


def _init(record: type, names: Tuple[str, ...],
          defaults: Dict[str, object]) -> Callable[..., None]:
    """The record's ``__init__(self, <each field>)``, its errors worded as Python words them
    for the dataclass's own."""
    positions = {name: index for index, name in enumerate(names)}
    # How Python names the function in its errors (before 3.10 without the class).
    qualname = f"{record.__qualname__}.__init__" if sys.version_info >= (3, 10) else "__init__"
    least = 1 + len(names) - len(defaults)  # self, then the fields without a default
    taken = f"{least}" if not defaults else f"from {least} to {len(names) + 1}"

    def bound(args: Tuple[object, ...], kwargs: Dict[str, object]) -> Tuple[object, ...]:
        if len(args) > len(names):
            raise TypeError(f"{qualname}() takes {taken} positional arguments but "
                            f"{len(args) + 1} were given")
        values = dict(zip(names, args))
        for name, value in kwargs.items():
            position = positions.get(name)
            if position is None:
                raise TypeError(f"{qualname}() got an unexpected keyword argument {name!r}")
            if position < len(args):
                raise TypeError(f"{qualname}() got multiple values for argument {name!r}")
            values[name] = value
        missing = [repr(name) for name in names if name not in values and name not in defaults]
        if missing:
            raise TypeError(f"{qualname}() missing {_counted(missing)}")
        return tuple(values[name] if name in values else defaults[name] for name in names)

    # Each sets the fields as the dataclass's object.__setattr__ of each, in their order.
    def __init__(self: object, *args: object, **kwargs: object) -> None:
        if not args and tuple(kwargs) == names:  # each field by name, in order: the JSON's way
            self.__dict__.update(kwargs)
        else:
            if kwargs or len(args) != len(names):
                args = bound(args, kwargs)
            self.__dict__.update(zip(names, args))

    return __init__


def _counted(missing: List[str]) -> str:
    if len(missing) == 1:
        return f"1 required positional argument: {missing[0]}"
    listed = ", ".join(missing[:-1]) + ("," if len(missing) > 2 else "") + f" and {missing[-1]}"
    return f"{len(missing)} required positional arguments: {listed}"


# The defaults a record may have: values, not dataclasses.field() or anything mutable.
_PLAIN_DEFAULTS = (type(None), bool, int, float, str, tuple)


def _check_plain(record: type, defaults: Dict[str, object]) -> None:
    """Refuses what the dataclass would read otherwise than as a field with a plain default:
    a ClassVar, an InitVar or KW_ONLY annotation, a field() or a mutable default."""
    for name, annotation in record.__annotations__.items():
        if any(word in str(annotation) for word in ("ClassVar", "InitVar", "KW_ONLY")):
            raise TypeError(f"{record.__qualname__}.{name}: a record holds plain fields only")
    for name, default in defaults.items():
        if not isinstance(default, _PLAIN_DEFAULTS):
            raise TypeError(f"{record.__qualname__}.{name}: a record's default is a plain value")


def frozen_record(made: _Class) -> _Class:
    """The class given, made a frozen record of its annotated fields (in their order; a class
    attribute of a field's name is its default), as ``dataclasses.dataclass(frozen=True)``
    makes it."""
    record: type = made
    names = tuple(record.__annotations__)
    defaults = {name: record.__dict__[name] for name in names if name in record.__dict__}
    _check_plain(record, defaults)
    values_of: Callable[[object], Tuple[object, ...]]
    if len(names) > 1:
        values_of = operator.attrgetter(*names)
    else:  # attrgetter of one name gives the value, not a tuple of it
        def values_of(self: object) -> Tuple[object, ...]:
            return tuple(getattr(self, name) for name in names)

    def __repr__(self: object) -> str:
        fields = ", ".join(f"{name}={value!r}" for name, value in zip(names, values_of(self)))
        return f"{self.__class__.__qualname__}({fields})"

    def __eq__(self: object, other: object) -> bool:
        if other.__class__ is self.__class__:
            return bool(values_of(self) == values_of(other))
        return NotImplemented

    def __hash__(self: object) -> int:
        return hash(values_of(self))

    def __setattr__(self: Any, name: str, value: object) -> None:
        if type(self) is record or name in names:
            raise _frozen_error(f"cannot assign to field {name!r}")
        super(record, self).__setattr__(name, value)  # type: ignore[arg-type]

    def __delattr__(self: Any, name: str) -> None:
        if type(self) is record or name in names:
            raise _frozen_error(f"cannot delete field {name!r}")
        super(record, self).__delattr__(name)  # type: ignore[arg-type]

    methods: Dict[str, Any] = {
        "__init__": _init(record, names, defaults),
        "__repr__": reprlib.recursive_repr()(__repr__),
        "__eq__": __eq__, "__hash__": __hash__,
        "__setattr__": __setattr__, "__delattr__": __delattr__,
    }
    if sys.version_info >= (3, 10):
        methods["__match_args__"] = names
    if sys.version_info >= (3, 13):
        def __replace__(self: object, /, **changes: object) -> object:
            import dataclasses
            return dataclasses.replace(self, **changes)
        methods["__replace__"] = __replace__
    for name, method in methods.items():
        if callable(method):
            method.__qualname__ = f"{record.__qualname__}.{name}"
        setattr(record, name, method)
    for name in _MADE_ON_FIRST_USE:
        setattr(record, name, _OnFirstUse(record, name, defaults))
    return made


def dataclass(*, frozen: bool) -> Callable[[_Class], _Class]:
    """``dataclasses.dataclass`` as the records use it: ``frozen_record``, for frozen=True only."""
    if not frozen:
        raise TypeError("only frozen records are made here")
    return frozen_record
