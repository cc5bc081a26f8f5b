#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets of tests/fuzz/ with clang, libFuzzer and the sanitizers in
# build-fuzz/ and runs each for a while on its seed corpus (tests/fuzz/corpus/NAME/);
# a crash, a leak, a broken invariant or an input slower than the time-out fails.
#   scripts/fuzz.sh [SECONDS [TARGET...]]     (default 30 seconds, every target)
# As many targets run at once as there are cores, so each has a core for its time.
# What a run finds new stays in build-fuzz/corpus/NAME/, a failing input in
# build-fuzz/artifacts/. Without clang and libFuzzer (scripts/setup.sh fuzz installs
# them) nothing is fuzzed, and the run says so.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(key_decoder_fuzz cp437_fuzz source_decoder_fuzz page_image_fuzz formatter_fuzz command_line_fuzz
                                   settings_file_fuzz ipp_message_fuzz text_commands_fuzz)

"$here/scripts/setup.sh" fuzz || true
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log"; then
  echo "fuzz: SKIPPED, clang with libFuzzer could not be installed (scripts/setup.sh fuzz); nothing fuzzed"
  sed -n 1,5p "$probe/log"
  exit 0
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSEITWERK_FUZZ=ON -DBUILD_TESTING=OFF -DSEITWERK_BENCHMARKS=OFF -DSEITWERK_WERROR=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
log="build-fuzz/build.log"
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p build-fuzz/artifacts
passed=0
failed=0
report() {  # target, exit status
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz $1: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$1.log" | grep -o '[0-9]*$') runs in ${seconds} s, no fault"
  else
    failed=$((failed + 1))
    echo "fuzz $1: FAULT (exit status $2; input in build-fuzz/artifacts/)"
    tail -n 60 "build-fuzz/$1.log"
  fi
}
declare -A running=()  # pid -> target
at_once="$(nproc)"
for target in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$at_once" ]; do
    status=0
    wait -n -p done "${!running[@]}" || status=$?
    report "${running[$done]}" "$status"
    unset "running[$done]"
  done
  mkdir -p "build-fuzz/corpus/$target"
  "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 \
      "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 &
  running[$!]="$target"
done
while [ ${#running[@]} -gt 0 ]; do
  status=0
  wait -n -p done "${!running[@]}" || status=$?
  report "${running[$done]}" "$status"
  unset "running[$done]"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
