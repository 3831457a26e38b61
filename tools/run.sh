#!/usr/bin/env bash
# The main job: builds the plug-ins and plays a WAV (or, with none given, a built-in plucked-guitar phrase)
# through the built VST 2 plug-in with the command-line host:  tools/run.sh [input.wav]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh" "$root/build"
bash "$root/tools/vsthost/run-default.sh" "$root/build" "${1:-}"
