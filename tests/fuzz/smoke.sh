#!/bin/bash
# ctest's short fuzz run: builds the native fuzz target into OUTDIR and runs
# it for SECONDS (default 30) from the seeds and the real files. A crash, a
# hang (1 s an input) or a sanitizer report fails the test.
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
OUT="$1"
SECONDS_TO_RUN="${2:-30}"
"$HERE/build.sh" "$OUT"
mkdir -p "$OUT/corpus" "$OUT/tmp"
cd "$OUT"
FUZZ_TMPDIR="$OUT/tmp" ASAN_OPTIONS="max_malloc_fill_size=0" ./midifile_fuzz -max_total_time="$SECONDS_TO_RUN" -timeout=1 -max_len=8192 \
    -print_final_stats=1 "$OUT/corpus" "$HERE/seeds" "$HERE/../data"
