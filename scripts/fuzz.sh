#!/usr/bin/env bash
# Builds the three fuzz targets with clang (libFuzzer) in build/fuzz and runs
# each for SECONDS (60 by default) over its committed corpus and the
# dictionary, all at once: the run takes SECONDS however many targets there
# are. Fails on a crash, a leak, a hang, an input the fuzzer finds too slow
# or any sanitizer report.
#
#   bash scripts/fuzz.sh [build|run|all] [SECONDS]
#
# CI builds first and runs beside the test suite (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
STEP=${1:-all}
TIME=${2:-60}
BUILD=build/fuzz

build() {
  CC=clang CXX=clang++ cmake -S fuzz -B "$BUILD" -G Ninja -DKV_WERROR=ON
  cmake --build "$BUILD" --target gamedata_reader_fuzzer cutscene_script_fuzzer world_frames_fuzzer
}

# fuzz <target> <seed folder> [libFuzzer options...]: new inputs go to a
# fresh work folder, so the committed corpus only ever holds chosen seeds.
fuzz() {
  local target=$1 seeds=$2
  shift 2
  local work="$BUILD/run-$target"
  rm -rf "$work"
  mkdir -p "$work/found" "$work/tmp"
  # The reader's fuzz input makes its game folder under TMPDIR.
  TMPDIR="$PWD/$work/tmp" "$BUILD/$target" -max_total_time="$TIME" -timeout=25 -print_final_stats=1 \
    -dict=fuzz/gamedata.dict -artifact_prefix="$work/" "$@" "$work/found" "$seeds" >"$work/log.txt" 2>&1
}

# A report in the log fails the run even where the fuzzer's exit code would
# not show it (a sanitizer that only prints).
clean() {
  local target=$1 rc=$2
  local log="$BUILD/run-$target/log.txt"
  if [ "$rc" -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$log"; then
    echo "fuzz: $target failed (exit $rc); the end of $log:" >&2
    tail -n 60 "$log" >&2
    return 1
  fi
  echo "fuzz: $target clean: $(grep -E '^stat::number_of_executed_units' "$log" || true)"
}

run() {
  local rc1=0 rc2=0 rc3=0
  fuzz gamedata_reader_fuzzer fuzz/corpus -max_len=8192 &
  local p1=$!
  fuzz cutscene_script_fuzzer fuzz/cutscene-corpus &
  local p2=$!
  # A map input plays four seconds of world frames: the whole sample map
  # takes seconds under the sanitizers and much longer on a busy machine.
  fuzz world_frames_fuzzer fuzz/world-corpus -max_len=32768 -timeout=120 &
  local p3=$!
  wait "$p1" || rc1=$?
  wait "$p2" || rc2=$?
  wait "$p3" || rc3=$?
  local ok=0
  clean gamedata_reader_fuzzer "$rc1" || ok=1
  clean cutscene_script_fuzzer "$rc2" || ok=1
  clean world_frames_fuzzer "$rc3" || ok=1
  return "$ok"
}

case "$STEP" in
build) build ;;
run) run ;;
all) build && run ;;
*) echo "usage: $0 [build|run|all] [SECONDS]" >&2; exit 2 ;;
esac
