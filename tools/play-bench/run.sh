#!/bin/bash
# Playback benchmark and stress run under Wine: the engine's error against the
# ideal schedule beside the platform timer's own lateness, idle and with every
# core busy, then a minute of random transport operations.
#   tools/play-bench/run.sh [BUILD_DIR...] [SECONDS] [STRESS_SECONDS]
# BUILD_DIR is a build tree of either target (default build/x86_64), run with
# the loader and prefix that tools/wine-run.sh gives it. SECONDS shortens every
# piece (default: steady 180 s, dense 60 s, tempo 90 s). With several trees
# each is measured in turn under the same conditions (idle, then all loaded by
# the same busy processes), and the end gives each tree's playback errors over
# the first tree's.
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
TREES=()
numbers=()
for arg in "$@"; do
    if [ -d "$arg" ]; then
        TREES+=("$(cd "$arg" && pwd)")
    elif [[ "$arg" =~ ^[0-9]+$ ]]; then
        numbers+=("$arg")
    else
        echo "play-bench: $arg is neither a build tree nor a number of seconds" >&2
        exit 2
    fi
done
[ ${#TREES[@]} != 0 ] || TREES=("$(cd "$ROOT/build/x86_64" && pwd)")
SECONDS_ARG=${numbers[0]:+--seconds ${numbers[0]}}
STRESS=${numbers[1]:-60}
OUT="$(mktemp -d)"

for tree in "${TREES[@]}"; do
    cmake --build "$tree" --target play_bench timer_bench playback_test >/dev/null
    "$ROOT/tools/wine-run.sh" --build-dir "$tree" --start
done

busy=()
stop_busy() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    busy=()
}
trap 'stop_busy; rm -rf "$OUT"' EXIT

measure() {
    local tree
    for tree in "${TREES[@]}"; do
        local run="$ROOT/tools/wine-run.sh --build-dir $tree" name
        name="$(basename "$tree")"
        echo "== $name, $1: platform timer (timer_bench)"
        $run "$tree/bin/timer_bench.exe" --count 2000 | tr -d '\r'
        echo "== $name, $1: playback (play_bench); error = sent - ideal, ms"
        $run "$tree/bin/play_bench.exe" $SECONDS_ARG | tr -d '\r' | tee "$OUT/$name.$2"
    done
}

measure idle idle
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
done
measure "loaded ($(nproc) busy processes)" loaded
stop_busy

for tree in "${TREES[@]}"; do
    echo "== $(basename "$tree"), stress: ${STRESS} s of random operations"
    PLAYBACK_STRESS_SECONDS=$STRESS "$ROOT/tools/wine-run.sh" --build-dir "$tree" "$tree/bin/playback_test.exe" \
        --gtest_filter='*RandomOperationsNeverCrashHangOrSendAfterStop' | tr -d '\r' |
        grep -E 'operations|OK|FAILED|Failure'
done

[ ${#TREES[@]} -gt 1 ] || exit 0
names=()
for tree in "${TREES[@]}"; do
    names+=("$(basename "$tree")")
done
/usr/bin/python3 - "$OUT" "${names[@]}" <<'PYEOF'
import os
import sys
out, trees = sys.argv[1], sys.argv[2:]


def rows(name, condition):
    """piece -> (median, p99, max) of a play_bench table."""
    result = {}
    for line in open(os.path.join(out, "%s.%s" % (name, condition))):
        f = line.split()
        if len(f) == 13 and f[1].isdigit():
            result[f[0]] = tuple(float(x) for x in f[3:6])
    return result


print("== playback error, each tree's over %s's (median, p99, max; below 1 is more accurate)" % trees[0])
for condition in ("idle", "loaded"):
    base = rows(trees[0], condition)
    for t in trees[1:]:
        mine = rows(t, condition)
        print("  %s, %s: %s" % (t, condition, "; ".join(
            "%s %s" % (piece, " ".join("%.2f" % (a / b) if b else "-" for a, b in zip(mine[piece], base[piece])))
            for piece in base if piece in mine)))
PYEOF
