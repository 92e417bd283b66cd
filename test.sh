#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test through CTest. Non-zero exit on any failure.
#   ./test.sh            debug build
#   ./test.sh asan       address and undefined-behaviour sanitizer build
#   ./test.sh release    optimised build
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-debug}"
jobs="$(nproc)"

scripts/setup-deps
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --timeout 300
