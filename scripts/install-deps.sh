#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Quorvane needs to build, test, benchmark and fuzz, when missing.
# Run as root (or with sudo). --packaging adds what building and checking the Debian packages
# needs (scripts/build-packages.sh); --promtool adds Prometheus for its promtool, with which a
# test checks `qvn info --format prometheus` (the test skips without it).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libicu-dev libpugixml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  clang-format  # scripts/format.sh, which CI runs with --check
)
case ${1:-} in
  --packaging) packages+=(dpkg-dev file lintian man-db) ;;
  --promtool) packages+=(prometheus) ;;
esac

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
