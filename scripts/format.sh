#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats the tracked C and C++ files with .clang-format, or with --check lists those that
# would change and fails when there are any. CLANG_FORMAT names another clang-format.
set -euo pipefail

usage() { echo "usage: $0 [--check]" >&2; exit 2; }
check=false
case "${1-}" in
  "") ;;
  --check) check=true ;;
  *) usage ;;
esac
(($# <= 1)) || usage

clang_format=${CLANG_FORMAT:-clang-format}
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.h' '*.hpp')

if ! $check; then
  ((${#files[@]} == 0)) || "$clang_format" -i -- "${files[@]}"
  exit 0
fi

changed=0
for file in "${files[@]}"; do
  if ! "$clang_format" -- "$file" | cmp -s - "$file"; then
    echo "$file"
    changed=$((changed + 1))
  fi
done
if ((changed > 0)); then
  echo "$changed of ${#files[@]} files are not formatted; scripts/format.sh formats them" >&2
  exit 1
fi
