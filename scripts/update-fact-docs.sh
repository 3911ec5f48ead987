#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes the fact tables of docs/linux.md from the host machine's fact rows
# (platform/machine/host_linux/fact_rows.cc). Run after changing a row; the host tests fail
# while the document and the rows disagree.
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/default}"
cmake --build "$build" --target host_tests
QVN_WRITE_DOCS=1 "$build/bin/host_tests" --gtest_filter='HostFactSources.DocsTablesAreTheRows'
git diff --stat -- docs/linux.md
