#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (the benchmark smoke run
# included), with the three fuzz targets (clang, libFuzzer) running the same
# minute beside the suite. Any compiler warning in our code fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A fresh CI machine has nothing to reuse from a compiler cache, which would
# only hold a second copy of every object on a disk that may be small.
if [ -n "${CI:-}" ]; then
  export CCACHE_DISABLE=1
fi
BUILD=build/asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_WERROR=ON
cmake --build "$BUILD"
bash scripts/fuzz.sh build
# What the two build trees left free, for a run that stops on a full disk.
df -h . >&2
bash scripts/fuzz.sh run 60 &
fuzzing=$!
suite=0
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" "$@") || suite=$?
fuzzed=0
wait "$fuzzing" || fuzzed=$?
[ "$suite" -eq 0 ] && [ "$fuzzed" -eq 0 ]
