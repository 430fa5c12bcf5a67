#!/bin/bash
# ctest's short fuzz run: builds the native fuzz target into OUTDIR and runs
# it for SECONDS (default 30) from the seeds and the real files. A crash, a
# hang or a sanitizer report fails the test. The limit an input is 10 s here,
# so that a loaded machine (parallel ctest) does not fail it; long runs
# (tools/fuzz/run.sh) keep 1 s.
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
OUT="$1"
SECONDS_TO_RUN="${2:-30}"
"$HERE/build.sh" "$OUT"
mkdir -p "$OUT/corpus" "$OUT/tmp"
cd "$OUT"
FUZZ_TMPDIR="$OUT/tmp" ASAN_OPTIONS="max_malloc_fill_size=0" ./midifile_fuzz -max_total_time="$SECONDS_TO_RUN" -timeout=10 -max_len=8192 \
    -print_final_stats=1 "$OUT/corpus" "$HERE/seeds" "$HERE/../data"
