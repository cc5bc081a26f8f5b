#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Seitwerk in build/ (program, tests, benchmarks). Warnings stop
# the build only with SEITWERK_WERROR=ON in the environment, as CI sets it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DBUILD_TESTING=ON \
      -DSEITWERK_BENCHMARKS=ON -DSEITWERK_WERROR="${SEITWERK_WERROR:-OFF}" \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      >/dev/null
cmake --build build -j"$(nproc)"
