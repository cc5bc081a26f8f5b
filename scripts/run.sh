#!/usr/bin/env bash
# Sets up, builds and starts Seitwerk. Without SEITWERK_PRINTER it prints into the file
# druckausgabe.pcl in the current directory, so the output can be looked at without a
# printer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" >/dev/null
export SEITWERK_PRINTER="${SEITWERK_PRINTER:-file:$PWD/druckausgabe.pcl}"
exec "$here/build/seitwerk"
