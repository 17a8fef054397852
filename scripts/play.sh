#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and starts it on the sample game folder.
# The build assembles that folder (data, generated images and sounds) in build/release/game;
# the game runs with it as its working folder, where it also keeps options, saves and its log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD" --target kelvarine
cd "$BUILD/game"
exec ../kelvarine "$@"
