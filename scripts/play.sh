#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and starts it on the sample game folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD" --target kelvarine
exec "$BUILD/kelvarine" "$@"
