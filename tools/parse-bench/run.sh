#!/bin/bash
# Parse benchmark: CMidiFile (under Wine, in-process QueryPerformanceCounter
# timing) beside python3-mido and node's midi-file and @tonejs/midi, on the
# real files of tests/data and on generated 10 MB and 50 MB files.
#   tools/parse-bench/run.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is an x86_64 build tree (default build/x86_64); parse_bench.exe is
# built there if needed. Generated files and the node packages go to
# BUILD_DIR/parse-bench. Prints two tables, MB/s and events/s of each reader
# and ours / theirs: a fresh process per group and reader (each file read once,
# timed inside the process), and a warmed process (median of RUNS passes).
# A peer's run on a group is given PEER_LIMIT seconds (default 900); @tonejs/midi
# is left out on groups above TONEJS_MAX_MB (default 20), where it runs for
# most of an hour near node's heap limit. Below the fresh table, per group, the
# floor that touching our pages sets: pages (growth of the peak working set /
# 4 KB) x the cost of a fresh page measured in the same process, beside our
# read + compute time.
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
limit="${PEER_LIMIT:-900}"
export TONEJS_MAX_MB="${TONEJS_MAX_MB:-20}"
echo "parse-bench: fresh processes..." >&2
for i in "${!groups_unix[@]}"; do
    g="${groups_unix[$i]}"
    "$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$BUILD/bin/parse_bench.exe" --fresh "${groups_wine[$i]}" \
        | tr -d '\r' >>"$results"
    NODE_PATH="$WORK/node/node_modules" timeout "$limit" node "$HERE/node_bench.js" fresh midi-file "$g" \
        >>"$results" || true
    mb=$(du -cb $(echo "${g#*=}" | tr , ' ') | tail -1 | awk '{print $1 / 1e6}')
    if awk "BEGIN { exit !($mb <= $TONEJS_MAX_MB) }"; then
        NODE_PATH="$WORK/node/node_modules" timeout "$limit" node "$HERE/node_bench.js" fresh tonejs "$g" \
            >>"$results" || true
    fi
    timeout "$limit" "$PY" "$HERE/mido_bench.py" fresh "$g" >>"$results" || true
done
echo "parse-bench: ours (Wine)..." >&2
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$BUILD/bin/parse_bench.exe" --runs "$RUNS" --min-seconds 0.3 \
    "${groups_wine[@]}" | tr -d '\r' >>"$results"
echo "parse-bench: node and mido (slow on the generated files)..." >&2
for g in "${groups_unix[@]}"; do
    NODE_PATH="$WORK/node/node_modules" timeout "$limit" node "$HERE/node_bench.js" "$RUNS" 0.3 "$g" \
        >>"$results" || true
    timeout "$limit" "$PY" "$HERE/mido_bench.py" "$RUNS" 0.3 "$g" >>"$results" || true
done

"$PY" - "$results" <<'PYEOF'
import sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
sizes = [r for r in rows if r[0] == "size"]
memory = [r for r in rows if r[0] == "memory"]
ours = {r[1]: r for r in rows if r[0] == "ours"}
fresh_ours = {r[1]: r for r in rows if r[0] == "fresh-ours"}
peers = ["midi-file", "tonejs", "mido"]
warm = {(r[0], r[1]): (float(r[2]), None if r[3] == "-" else float(r[3])) for r in rows if r[0] in peers}
fresh = {(r[0][6:], r[1]): (float(r[2]), None if r[3] == "-" else float(r[3]), int(r[4]))
         for r in rows if r[0].startswith("fresh-") and r[0] != "fresh-ours"}
pages = {r[1]: float(r[2]) for r in rows if r[0] == "pages"}

print("class sizes (bytes): " + ", ".join("%s %s" % (r[1], r[2]) for r in sizes))
for m in memory:
    f = dict(zip(m[2::2], m[3::2]))
    per, floor = float(f["per_event"]), float(f["floor_per_event"])
    print("largest file (%s): %s events, peak %s bytes = %.1f bytes an event; floor of the node and event objects"
          " %.1f; %.1f %% above it" % (m[1].split("/")[-1], f["events"], f["peak_bytes"], per, floor,
                                       100 * (per / floor - 1)))
    print("  delete %.3f s, read again into the same object (parse + compute) %.3f s (warmed process)"
          % (float(f["delete_s"]), float(f["reread_s"])))
for group, o in fresh_ours.items():
    print("  fresh process, %s: delete %.3f s; a fresh 4 KB page of memory took %.1f us to touch in that process"
          % (group, float(o[6]), pages.get(group, 0)))


def cell(mb, events, seconds, ours_seconds):
    if seconds is None:
        return ["-", "-", "-"]
    return ["%.2f" % (mb / seconds), "%.2f" % (events / seconds / 1e6), "%.2f" % (seconds / ours_seconds)]


head = ("group", "reader", "MB", "MB/s", "Mev/s", "ours/x", "+len MB/s", "+len Mev/s", "ours/x", "B/event")
line = "%-6s %-10s %8.2f %9s %9s %7s %10s %10s %7s %8s"
for title, table, mine in (("fresh process (each file read once in a new process; B/event: growth of the"
                            " peak resident size)", fresh,
                            {g: (float(o[4]), float(o[5]), int(o[7])) for g, o in fresh_ours.items()}),
                           ("warmed process (median of the runs)", warm,
                            {g: (float(o[4]), float(o[5]), None) for g, o in ours.items()})):
    print("\n" + title)
    print(line.replace(".2f", "s") % head)
    for group, o in ours.items():
        if group not in mine:
            continue
        mb, events = int(o[2]) / 1e6, int(o[3])
        op, oc, orss = mine[group]
        per = lambda rss: "%.0f" % (rss / events) if rss is not None else ""
        print(line % ((group, "ours", mb) + tuple(cell(mb, events, op, op)) + tuple(cell(mb, events, oc, oc))
                      + (per(orss),)))
        for peer in peers:
            if (peer, group) not in table:
                print(line % ((group, peer, mb) + ("not run",) + ("",) * 6))
                continue
            pp, pc = table[(peer, group)][:2]
            rss = table[(peer, group)][2] if len(table[(peer, group)]) > 2 else None
            print(line % ((group, peer, mb) + tuple(cell(mb, events, pp, op)) + tuple(cell(mb, events, pc, oc))
                          + (per(rss),)))
print("\nfresh process, the floor that the pages touched set: pages = growth of the peak working set / 4 KB,"
      " each at the cost of a fresh page measured in that process")
for group, o in fresh_ours.items():
    touched = int(o[7]) / 4096
    floor = touched * pages.get(group, 0) / 1e6
    total = float(o[5])
    print("  %-6s %8.0f pages x %.2f us = floor %.3f s; ours read + compute %.3f s = %s the floor"
          % (group, touched, pages.get(group, 0), floor, total, "%.2fx" % (total / floor) if floor else "-"))
print("\nlengths (ms, single-file groups): " + ", ".join(
    "%s ours %s" % (g, o[6]) for g, o in ours.items() if o[6] != "0") + "; " + ", ".join(
    "%s %s %s" % (r[1], r[0], r[4]) for r in rows if r[0] in ("tonejs", "mido") and r[4] != "0"))
print("\nEvents/s count our nodes for every reader (the same events). ours/x above 1 means ours is faster."
      "\nmidi-file computes no length. \"not run\": over the time limit, or tonejs above TONEJS_MAX_MB."
      "\nLengths differ by design: ours times with 600000 us a quarter note until the first Set Tempo of"
      "\ntrack 0 and truncates per node; mido and tonejs use 500000.")
PYEOF
