#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy 14 (Debian 12's) with .clang-tidy's checks over every unit of the
# program, the tests and the benchmarks in the compile database of build/ (which
# scripts/build.sh writes), as many at once as there are cores; any warning fails.
#   scripts/tidy.sh [FILE-REGEX]   (default: every unit under src/, tests/ and bench/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
tidy=$(command -v run-clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "clang-tidy: run-clang-tidy-14 fehlt (scripts/setup.sh installiert clang-tidy-14)" >&2
  exit 1
fi
if [ ! -f build/compile_commands.json ]; then
  echo "clang-tidy: build/compile_commands.json fehlt (scripts/build.sh schreibt es)" >&2
  exit 1
fi
# The database is GCC's: clang does not know all of its warning options.
"$tidy" -p build -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
    "${1:-^$here/(src|tests|bench)/}"
