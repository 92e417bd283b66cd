#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the client: in a window when a display is present, headless
# otherwise. Arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup-deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
client=build/release/app/client/brontel
if [ ! -x "$client" ]; then
  echo "run.sh: the client is not built yet; nothing to run" >&2
  exit 1
fi
# A window when there is a display to open it on; headless otherwise.
mode=()
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: a display is present: opening a window to play in (close it to stop)" >&2
  mode=(--window)
else
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): playing headless with the autopilot" >&2
fi
echo "run.sh: running $client ${mode[*]} $*" >&2
exec "$client" "${mode[@]}" "$@"
