#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SANITIZE=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
cd "$BUILD_DIR"
# The SNMP agents listen on UDP 161, which needs root; tests start and stop their own servers.
ctest --output-on-failure -j"$(nproc)" "$@"
# A consultant's machine runs in its own locale: the programs that read it run
# again under a "." and a "," locale (scripts/install-deps generates both).
for locale in en_US.UTF-8 de_DE.UTF-8; do
  echo "test.sh: the locale-sensitive tests under $locale"
  LC_ALL=$locale ctest --output-on-failure -j"$(nproc)" -L locale "$@"
done
