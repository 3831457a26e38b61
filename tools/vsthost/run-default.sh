#!/usr/bin/env bash
# The main job's audio run: plays a WAV file, or the built-in plucked-guitar phrase when none is given,
# through the built VST 2 plug-in with the pedal audibly driven, writes the result into the build folder and
# prints its path and levels.
#   tools/vsthost/run-default.sh [build folder] [input.wav]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
plugin="$build/plugin/BrineHammer.so"
host="$build/tools/vsthost/vsthost"
input=${2:-}
out="$build/brine-hammer-default.wav"
source_args=(--rate 44100)
if [ -n "$input" ]; then
  out="$build/brine-hammer-$(basename "${input%.*}").wav"
  source_args=(--in "$input")
fi
for f in "$plugin" "$host"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "run-default: $f is missing; build first" >&2; exit 1; }
done
"$host" "$plugin" --info \
  --set stomp1_on=On --set stomp1_drive=44 --set stomp1_tone=36 --set stomp1_level=48 \
  --set global_in_level=5 --set ovrsampling_type=1 \
  "${source_args[@]}" --outputs 2 --out "$out"
echo "result: $out"
