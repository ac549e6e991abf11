#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)"

PROGRAM=build-run/app/TarnwellQuillon
if [ ! -x "$PROGRAM" ]; then
  echo "The program TarnwellQuillon is not built yet: only its libraries exist so far." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run this from a desktop session, or under xvfb-run ./run.sh" >&2
  exit 1
fi
exec "$PROGRAM" "$@"
