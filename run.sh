#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the client's main job. Arguments go to the client.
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
echo "run.sh: running $client $*" >&2
exec "$client" "$@"
