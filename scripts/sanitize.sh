#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs the whole suite there: any memory error, leak or undefined
# behaviour fails the test that met it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
"$here/scripts/setup.sh"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The sanitizers make GCC warn falsely (maybe-uninitialized inside the standard library):
# the warnings are the normal build's business.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSEITWERK_WERROR=OFF -DSEITWERK_BENCHMARKS=OFF \
      -DCMAKE_CXX_FLAGS="-O1 $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
log="$here/build-asan/build.log"
cmake --build build-asan -j"$(nproc)" >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
# Full stacks for every allocation, so that a leak inside a library is told apart from
# one of ours (tests/sanitizers/lsan.supp names the libraries' own).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:fast_unwind_on_malloc=0"
# A report of the suppressions used would land in the standard error that tests compare.
export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The tests' own locale, as scripts/test.sh gives it.
export LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= LC_CTYPE=
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
