#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what running needs, builds the program alone (its progress shown) and starts
# it; arguments go to the program. Without SEITWERK_PRINTER it prints into the PDF file
# druckausgabe.pdf in the current directory, so the sheets can be looked at without a
# printer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
      -DBUILD_TESTING=OFF -DSEITWERK_BENCHMARKS=OFF >/dev/null
cmake --build "$here/build" --target seitwerk -j"$(nproc)"
export SEITWERK_PRINTER="${SEITWERK_PRINTER:-pdf:$PWD/druckausgabe.pdf}"
exec "$here/build/seitwerk" "$@"
