#!/usr/bin/env bash
# Fuzzes the settings chunk reader and its write-back with libFuzzer (clang from Debian) for a fixed time:
#   tools/fuzz/fuzz-chunk.sh [seconds=60] [extra libFuzzer flags...]
# Builds into build-fuzz/ with AddressSanitizer and UBSan; starts from the seeds in tools/fuzz/corpus/chunk
# and keeps what it finds in build-fuzz/chunk-corpus. A crash leaves its input in build-fuzz/ and fails the
# run; add such an input to the reader table in tests/aax2/ChunkDataParserTest.cpp once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
shift || true
out="$root/build-fuzz"
bash "$root/tools/fuzz/build.sh" fuzz_chunk_reader
mkdir -p "$out/chunk-corpus"
cp -n "$root"/tools/fuzz/corpus/chunk/* "$out/chunk-corpus/" 2>/dev/null || true
cd "$out"
"$out/tools/fuzz/fuzz_chunk_reader" -max_total_time="$seconds" -timeout=2 -max_len=4096 -print_final_stats=1 "$@" \
  "$out/chunk-corpus"
