#!/usr/bin/env bash
# Builds everything and runs every benchmark in build/bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh" "$root/build"
shopt -s nullglob
for b in "$root"/build/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
