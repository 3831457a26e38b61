#!/usr/bin/env bash
# Fuzzes the saved-state reader with libFuzzer (clang from Debian) for a fixed time:
#   tools/fuzz/fuzz-state.sh [seconds=60] [state|vst2-chunk] [extra libFuzzer flags...]
# state restores each input in the processor; vst2-chunk hands it to the built VST 2 plug-in as its chunk.
# Builds into build-fuzz/ with AddressSanitizer and UBSan; starts from the seeds in tools/fuzz/corpus/state
# and keeps what it finds in build-fuzz/state-corpus. An input that crashes, fails a check or runs longer
# than the per-input limit leaves its bytes in build-fuzz/ and fails the run; add it to the block tables in
# tests/plugin/StateTest.cpp once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
target=${2:-state}
shift 2 || shift $#
case "$target" in
  state) binary=fuzz_state ;;
  vst2-chunk) binary=fuzz_vst2_chunk ;;
  *) echo "fuzz-state.sh: no target '$target' (state or vst2-chunk)" >&2; exit 2 ;;
esac
out="$root/build-fuzz"
bash "$root/tools/fuzz/build.sh" "$binary"
mkdir -p "$out/state-corpus"
cp -n "$root"/tools/fuzz/corpus/state/* "$out/state-corpus/" 2>/dev/null || true
cd "$out"
"$out/tools/fuzz/$binary" -max_total_time="$seconds" -timeout=2 -max_len=65536 -print_final_stats=1 "$@" \
  "$out/state-corpus"
