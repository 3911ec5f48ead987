# SPDX-License-Identifier: MIT
"""Shared fixtures (the helpers they use are in helpers.py)."""

from __future__ import annotations

import pytest

from helpers import MACHINES, Machine, machine_id


@pytest.fixture(params=MACHINES, ids=machine_id)
def machine(request: pytest.FixtureRequest) -> Machine:
    """Each sample machine profile and each fake system root."""
    chosen: Machine = request.param
    return chosen
