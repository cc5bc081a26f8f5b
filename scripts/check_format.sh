#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the C++ sources follow .clang-format, with clang-format 14 (Debian 12's),
# whose layout the tree is written in: prints what would change and fails if anything would.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "Formatprüfung: clang-format-14 fehlt (scripts/setup.sh installiert es)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
"$format" --dry-run --Werror "${files[@]}"
