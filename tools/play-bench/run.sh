#!/bin/bash
# Playback benchmark and stress run under Wine: the engine's error against the
# ideal schedule beside the platform timer's own lateness, idle and with every
# core busy, then a minute of random transport operations.
#   tools/play-bench/run.sh [BUILD_DIR] [SECONDS] [STRESS_SECONDS]
# BUILD_DIR is an x86_64 build tree (default build/x86_64). SECONDS shortens
# every piece (default: steady 180 s, dense 60 s, tempo 90 s).
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build/x86_64}" && pwd)"
SECONDS_ARG=${2:+--seconds $2}
STRESS=${3:-60}
RUN="$ROOT/tools/wine-run.sh --build-dir $BUILD"

cmake --build "$BUILD" --target play_bench timer_bench playback_test >/dev/null
$RUN --start

busy=()
stop_busy() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    busy=()
}
trap stop_busy EXIT

measure() {
    echo "== $1: platform timer (timer_bench)"
    $RUN "$BUILD/bin/timer_bench.exe" --count 2000 | tr -d '\r'
    echo "== $1: playback (play_bench); error = sent - ideal, ms"
    $RUN "$BUILD/bin/play_bench.exe" $SECONDS_ARG | tr -d '\r'
}

measure idle
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
done
measure "loaded ($(nproc) busy processes)"
stop_busy

echo "== stress: ${STRESS} s of random operations"
PLAYBACK_STRESS_SECONDS=$STRESS $RUN "$BUILD/bin/playback_test.exe" \
    --gtest_filter='*RandomOperationsNeverCrashHangOrSendAfterStop' | tr -d '\r' | grep -E 'operations|OK|FAILED|Failure'
