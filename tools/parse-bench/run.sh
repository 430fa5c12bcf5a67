#!/bin/bash
# Parse benchmark: CMidiFile (under Wine, in-process QueryPerformanceCounter
# timing) beside python3-mido and node's midi-file and @tonejs/midi, on the
# real files of tests/data and on generated 10 MB and 50 MB files.
#   tools/parse-bench/run.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is an x86_64 build tree (default build/x86_64); parse_bench.exe is
# built there if needed. Generated files and the node packages go to
# BUILD_DIR/parse-bench. Prints one table: MB/s of each, and ours / theirs.
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
HERE="$ROOT/tools/parse-bench"
BUILD="$(cd "${1:-$ROOT/build/x86_64}" && pwd)"
RUNS="${2:-5}"
WORK="$BUILD/parse-bench"
PY=/usr/bin/python3
mkdir -p "$WORK"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "parse-bench: installing nodejs and npm" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q nodejs npm >/dev/null
fi

cmake --build "$BUILD" --target parse_bench >/dev/null
for mb in 10 50; do
    [ -f "$WORK/gen$mb.mid" ] || "$PY" "$ROOT/tools/midigen/midigen.py" "$WORK/gen$mb.mid" "$mb"
done
if [ ! -d "$WORK/node/node_modules/midi-file" ] || [ ! -d "$WORK/node/node_modules/@tonejs/midi" ]; then
    npm install --silent --no-audit --no-fund --prefix "$WORK/node" midi-file @tonejs/midi >/dev/null
fi

real=$(ls "$ROOT"/tests/data/*.mid "$ROOT"/tests/data/*.kar | paste -sd,)
groups_unix=("real=$real" "gen10=$WORK/gen10.mid" "gen50=$WORK/gen50.mid")
groups_wine=()
for g in "${groups_unix[@]}"; do
    groups_wine+=("$(echo "$g" | sed -e 's|=/|=Z:/|' -e 's|,/|,Z:/|g')")
done

results="$WORK/results.txt"
: >"$results"
echo "parse-bench: ours (Wine)..." >&2
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$BUILD/bin/parse_bench.exe" --runs "$RUNS" --min-seconds 0.3 \
    "${groups_wine[@]}" | tr -d '\r' >>"$results"
echo "parse-bench: node..." >&2
NODE_PATH="$WORK/node/node_modules" node "$HERE/node_bench.js" "$RUNS" 0.3 "${groups_unix[@]}" >>"$results"
echo "parse-bench: mido (slow on the generated files)..." >&2
"$PY" "$HERE/mido_bench.py" "$RUNS" 0.3 "${groups_unix[@]}" >>"$results"

"$PY" - "$results" <<'PYEOF'
import sys
rows = [line.split() for line in open(sys.argv[1])]
memory = [r for r in rows if r[0] == "memory"]
ours = {r[1]: r for r in rows if r[0] == "ours"}
peers = [r for r in rows if r[0] not in ("ours", "memory")]
for m in memory:
    print("peak memory, largest file (%s): %s bytes for %s events = %s bytes an event"
          % (m[1].split("/")[-1], m[7], m[5], m[9]))
print()
print("%-6s %-10s %8s %11s %11s %7s %10s %11s %7s %10s" % ("group", "reader", "MB", "parse MB/s", "parse Mev/s",
      "ours/x", "+len MB/s", "+len Mev/s", "ours/x", "length ms"))
for group, o in ours.items():
    size, events = int(o[2]), int(o[3])
    mb = size / 1e6
    op, oc = float(o[4]), float(o[5])
    print("%-6s %-10s %8.2f %11.2f %11.2f %7s %10.2f %11.2f %7s %10s" % (group, "ours", mb, mb / op,
          events / op / 1e6, "1.00", mb / oc, events / oc / 1e6, "1.00", o[6]))
    for p in peers:
        if p[1] != group:
            continue
        pp = float(p[2])
        pc = None if p[3] == "-" else float(p[3])
        print("%-6s %-10s %8.2f %11.2f %11.2f %7.2f %10s %11s %7s %10s" % (group, p[0], mb, mb / pp,
              events / pp / 1e6, pp / op, "%.2f" % (mb / pc) if pc else "-",
              "%.2f" % (events / pc / 1e6) if pc else "-", "%.2f" % (pc / oc) if pc else "-", p[4] if pc else "-"))
print("\nEvents/s count our nodes for every reader (the same events). The peak-memory pass runs first and"
      "\nleaves Wine's heap grown, so the timed passes reuse committed memory: in a fresh process the real"
      "\nfiles parse about ten times slower, the cost of Wine committing heap pages (two allocations an event)."
      "\nours/x above 1 means ours is faster. Lengths differ by design: ours times with 600000 us a quarter"
      "\nnote until the first Set Tempo of track 0 and truncates per node; mido and tonejs use 500000.")
PYEOF
