#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb server when there is none.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
# No reset when the last client leaves: a test that closes its connection and opens another at that moment
# would find the server resetting and its connection refused.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
