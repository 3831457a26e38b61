#!/usr/bin/env bash
# Builds everything and runs every test, then the sanitizer runs (each fuzz target on its seeds once,
# ThreadSanitizer, AddressSanitizer+UBSan). BH_SANITIZE=0 skips the sanitizer runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh" "$root/build"
cd "$root/build"
bash "$root/tools/with-display.sh" ctest --output-on-failure -j"${BH_JOBS:-8}" --timeout 900
if [ "${BH_SANITIZE:-1}" != "0" ]; then
  bash "$root/tools/fuzz/replay-seeds.sh"
  bash "$root/tools/sanitize.sh" thread
  bash "$root/tools/sanitize.sh" address
fi
