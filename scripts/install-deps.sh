#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Quorvane needs to build, test, benchmark and fuzz, when missing.
# Run as root (or with sudo). --packaging adds what building and checking the Debian packages
# needs (scripts/build-packages.sh); --promtool adds Prometheus for its promtool, with which a
# test checks `qvn info --format prometheus` (the test skips without it); --fleet adds the
# programs docs/fleet.md sets up, which the fleet tests run for real (node_exporter, a Prometheus
# server and ansible-core; each test skips without its program). Options combine
# (`--packaging --promtool`); an unknown one is an error.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libicu-dev libpugixml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  clang-format  # scripts/format.sh, which CI runs with --check
  valgrind  # callgrind counts what each call costs (bench/call_instructions.sh, a ctest test)
  # the Python package's tests (pytest, mypy --strict), its wheel installed with pip into a
  # fresh virtual environment (venv), and the check of qvn info --json against its JSON schema
  python3 python3-pytest mypy python3-pip python3-venv python3-jsonschema
  python3-flake8  # the Python package's style check in ctest (python.flake8)
  python3-psutil  # bench/python_info_bench.py's yardstick for a whole process asking the same
)
for option in "$@"; do
  case $option in
    --packaging) packages+=(dpkg-dev file lintian man-db) ;;
    --promtool) packages+=(prometheus) ;;
    --fleet) packages+=(prometheus-node-exporter prometheus ansible-core) ;;
    -h | --help)
      echo "usage: scripts/install-deps.sh [--packaging] [--promtool] [--fleet]"
      exit 0
      ;;
    *)
      echo "install-deps.sh: unknown option $option (--packaging, --promtool, --fleet)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
