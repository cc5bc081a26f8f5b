#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test (unit, integration and end-to-end).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
# The tests see the program's German texts in a UTF-8 terminal, whatever locale and
# language the caller has; a test that wants another sets its own.
export LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= LC_CTYPE=
ctest --test-dir "$here/build" --output-on-failure -j"$(nproc)"
