#!/usr/bin/env bash
# Runs every fuzz target once on each input of its seed corpus, without mutation (seconds, after the build):
# a harness that no longer agrees with the code it checks fails here instead of on its next fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
BH_JOBS="${BH_JOBS:-8}" bash "$root/tools/fuzz/build.sh" fuzz_targets
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$root/build-fuzz"
ctest --output-on-failure --no-tests=error -L fuzz-seeds
