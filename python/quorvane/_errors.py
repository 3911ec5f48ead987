# SPDX-License-Identifier: MIT
"""The errors the package raises: every one is a ``QuorvaneError``, and each is also the
built-in error a Python caller expects for its case (``OSError``, ``ValueError``, ...)."""

from __future__ import annotations


class QuorvaneError(Exception):
    """The base of every error the package raises."""


class LibraryNotFoundError(QuorvaneError, OSError):
    """libquorvane.so.0 could not be loaded; the message names every place tried and why."""


class ProfileError(QuorvaneError, ValueError):
    """A machine profile, a system root or an SMBIOS dump that cannot be used; the message
    names the file, the place in it and what is wrong."""


class ArgumentTypeError(QuorvaneError, TypeError):
    """An argument of a type the call does not take."""


class ArgumentValueError(QuorvaneError, ValueError):
    """An argument of the right type outside what the call takes (a number outside the C
    parameter's range, a text the library cannot hold, settings that exclude each other)."""


class UnexpectedAnswerError(QuorvaneError, RuntimeError):
    """The library gave no answer where it promises one, or one in a form this package does
    not read (a library of another version than the package)."""
