#!/bin/bash
# Long fuzz run of the MIDI file reader (native clang build, libFuzzer + ASan + UBSan).
#   tools/fuzz/run.sh SECONDS [JOBS] [OUTDIR]
# Builds into OUTDIR (default build/fuzz-run), runs JOBS parallel workers
# (default 4) for SECONDS from the seeds and the real files, with a limit of
# FUZZ_TIMEOUT seconds an input (default 1; more on a loaded machine, where a
# worker's share of a core makes slow inputs of the 8 KB size take seconds).
# New inputs go to OUTDIR/corpus, crashes to OUTDIR/crash-*, logs to
# OUTDIR/fuzz-*.log; the summary lines are printed at the end.
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SECS="${1:?seconds}"
JOBS="${2:-4}"
OUT="${3:-$ROOT/build/fuzz-run}"
"$ROOT/tests/fuzz/build.sh" "$OUT"
mkdir -p "$OUT/corpus" "$OUT/tmp"
cd "$OUT"
export FUZZ_TMPDIR="$OUT/tmp"
export ASAN_OPTIONS="max_malloc_fill_size=0:${ASAN_OPTIONS:-}"
status=0
./midifile_fuzz -fork="$JOBS" -ignore_crashes=1 -max_total_time="$SECS" -timeout="${FUZZ_TIMEOUT:-1}" -max_len=8192 \
    -artifact_prefix="$OUT/" -print_final_stats=1 \
    "$OUT/corpus" "$ROOT/tests/fuzz/seeds" "$ROOT/tests/data" >"$OUT/fuzz.log" 2>&1 || status=$?
grep -E "^#[0-9]+: cov|INFO: fuzzed|crash|ERROR|==ERROR|SUMMARY|Timeout|DONE" "$OUT/fuzz.log" | tail -20
ls "$OUT"/crash-* "$OUT"/timeout-* "$OUT"/leak-* 2>/dev/null || echo "no crash, timeout or leak artifacts"
exit $status
