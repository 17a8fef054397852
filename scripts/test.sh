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
# The fuzz tree builds beside the test tree: each ends in a few long links
# that leave cores idle, which the other build fills.
mkdir -p build
bash scripts/fuzz.sh build >build/fuzz-build.log 2>&1 &
fuzz_build=$!
built=0
cmake --build "$BUILD" || built=$?
fuzz_built=0
wait "$fuzz_build" || fuzz_built=$?
if [ "$fuzz_built" -ne 0 ]; then
  echo "the fuzz targets did not build; the end of build/fuzz-build.log:" >&2
  tail -n 80 build/fuzz-build.log >&2
fi
[ "$built" -eq 0 ] && [ "$fuzz_built" -eq 0 ]
# What the two build trees left free, for a run that stops on a full disk.
df -h . >&2
bash scripts/fuzz.sh run 60 &
fuzzing=$!
suite=0
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" "$@") || suite=$?
fuzzed=0
wait "$fuzzing" || fuzzed=$?
[ "$suite" -eq 0 ] && [ "$fuzzed" -eq 0 ]
