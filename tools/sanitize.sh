#!/usr/bin/env bash
# Builds the tests with a sanitizer and runs every test not labelled "nosan":
#   tools/sanitize.sh thread    ThreadSanitizer, in build-tsan
#   tools/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: sanitize.sh thread|address}
case "$kind" in
  thread) dir="$root/build-tsan" ;;
  address) dir="$root/build-asan" ;;
  *) echo "usage: sanitize.sh thread|address" >&2; exit 2 ;;
esac
bash "$root/tools/build.sh" "$dir" -DBH_SANITIZER="$kind" -DBH_TESTS_ONLY=ON
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
bash "$root/tools/with-display.sh" ctest --output-on-failure -j"${BH_JOBS:-8}" --timeout 1200 -LE nosan
