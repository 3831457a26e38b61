#!/usr/bin/env bash
# The main job: builds everything and runs what processes audio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh" "$root/build"
echo "built in $root/build"
