#!/usr/bin/env bash
# Sets up what running needs, builds the program alone (its progress shown) and starts
# it; arguments go to the program. Without SEITWERK_PRINTER it prints into the file
# druckausgabe.pcl in the current directory, so the output can be looked at without a
# printer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
      -DBUILD_TESTING=OFF -DSEITWERK_BENCHMARKS=OFF >/dev/null
cmake --build "$here/build" --target seitwerk -j"$(nproc)"
export SEITWERK_PRINTER="${SEITWERK_PRINTER:-file:$PWD/druckausgabe.pcl}"
exec "$here/build/seitwerk" "$@"
