#!/usr/bin/env bash
# Builds libFuzzer targets into build-fuzz/ (clang from Debian, AddressSanitizer and UBSan), configuring the
# folder on first use: tools/fuzz/build.sh target...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
if [ ! -f "$out/CMakeCache.txt" ]; then
  bash "$root/tools/setup.sh"
  CC=clang CXX=clang++ cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBH_SANITIZER=fuzzer \
    -DBH_TESTS_ONLY=ON >/dev/null
fi
cmake --build "$out" -j"${BH_JOBS:-4}" --target "$@"
