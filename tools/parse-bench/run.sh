#!/bin/bash
# Parse benchmark: CMidiFile of each build tree given (under Wine, with the
# loader of that tree; in-process QueryPerformanceCounter timing) beside
# python3-mido and node's midi-file and @tonejs/midi, all in the same run, on
# the real files of tests/data and on generated 10 MB and 50 MB files.
#   tools/parse-bench/run.sh [BUILD_DIR...] [RUNS]
# BUILD_DIR is a build tree of either target (default: build/x86_64 and
# build/i686, those of them that are configured); each is named in the tables
# by its folder's name, and parse_bench.exe is built in it if needed.
# Generated files and the node packages go to parse-bench/ in the first tree.
# Prints two tables, MB/s and events/s of each reader and each tree's figure
# over each reader's (TREE/x: above 1 means the tree named is faster than the
# row's reader): a fresh process per group and reader (each file read once,
# timed inside the process), and a warmed process (median of RUNS passes).
# A peer's run on a group is given PEER_LIMIT seconds (default 900); @tonejs/midi
# is left out on groups above TONEJS_MAX_MB (default 20), where it runs for
# most of an hour near node's heap limit. Below the tables, per tree, the bytes
# an event of the largest file beside the floor of that build's own node and
# event objects, and per group the floor that touching our pages sets in a
# fresh process: pages (growth of the peak working set / 4 KB) x the cost of a
# fresh page measured in the same process, beside our read + compute time.
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
HERE="$ROOT/tools/parse-bench"
RUNS=5
TREES=()
for arg in "$@"; do
    if [ -d "$arg" ]; then
        TREES+=("$(cd "$arg" && pwd)")
    elif [[ "$arg" =~ ^[0-9]+$ ]]; then
        RUNS=$arg
    else
        echo "parse-bench: $arg is neither a build tree nor a number of runs" >&2
        exit 2
    fi
done
if [ ${#TREES[@]} = 0 ]; then
    for arch in x86_64 i686; do
        [ -f "$ROOT/build/$arch/CMakeCache.txt" ] && TREES+=("$ROOT/build/$arch")
    done
    [ ${#TREES[@]} != 0 ] || { echo "parse-bench: no build tree in $ROOT/build (./build.sh build)" >&2; exit 2; }
fi
names=()
for tree in "${TREES[@]}"; do
    names+=("$(basename "$tree")")
done
[ "$(printf '%s\n' "${names[@]}" | sort -u | wc -l)" = ${#names[@]} ] ||
    { echo "parse-bench: the trees' folders need names of their own: ${names[*]}" >&2; exit 2; }
WORK="${TREES[0]}/parse-bench"
PY=/usr/bin/python3
mkdir -p "$WORK"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "parse-bench: installing nodejs and npm" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q nodejs npm >/dev/null
fi

for tree in "${TREES[@]}"; do
    cmake --build "$tree" --target parse_bench >/dev/null
done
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
# Each line of ours goes to the results with the name of its tree in front.
ours() {
    local i=$1
    shift
    "$ROOT/tools/wine-run.sh" --build-dir "${TREES[$i]}" "${TREES[$i]}/bin/parse_bench.exe" "$@" \
        | tr -d '\r' | sed "s|^|@${names[$i]} |" >>"$results"
    [ "${PIPESTATUS[0]}" = 0 ] || { echo "parse-bench: parse_bench.exe of ${names[$i]} failed" >&2; exit 1; }
}
echo "parse-bench: trees ${names[*]}; fresh processes..." >&2
for i in "${!groups_unix[@]}"; do
    g="${groups_unix[$i]}"
    for t in "${!TREES[@]}"; do
        ours "$t" --fresh "${groups_wine[$i]}"
    done
    NODE_PATH="$WORK/node/node_modules" timeout "$limit" node "$HERE/node_bench.js" fresh midi-file "$g" \
        >>"$results" || true
    mb=$(du -cb $(echo "${g#*=}" | tr , ' ') | tail -1 | awk '{print $1 / 1e6}')
    if awk "BEGIN { exit !($mb <= $TONEJS_MAX_MB) }"; then
        NODE_PATH="$WORK/node/node_modules" timeout "$limit" node "$HERE/node_bench.js" fresh tonejs "$g" \
            >>"$results" || true
    fi
    timeout "$limit" "$PY" "$HERE/mido_bench.py" fresh "$g" >>"$results" || true
done
for t in "${!TREES[@]}"; do
    echo "parse-bench: ours, ${names[$t]} (Wine)..." >&2
    ours "$t" --runs "$RUNS" --min-seconds 0.3 "${groups_wine[@]}"
done
echo "parse-bench: node and mido (slow on the generated files)..." >&2
for g in "${groups_unix[@]}"; do
    NODE_PATH="$WORK/node/node_modules" timeout "$limit" node "$HERE/node_bench.js" "$RUNS" 0.3 "$g" \
        >>"$results" || true
    timeout "$limit" "$PY" "$HERE/mido_bench.py" "$RUNS" 0.3 "$g" >>"$results" || true
done

"$PY" - "$results" "${names[@]}" <<'PYEOF'
import sys
trees = sys.argv[2:]
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
mine = {t: [r[1:] for r in rows if r[0] == "@" + t] for t in trees}
theirs = [r for r in rows if not r[0].startswith("@")]
sizes = {t: [r for r in mine[t] if r[0] == "size"] for t in trees}
memory = {t: [r for r in mine[t] if r[0] == "memory"] for t in trees}
ours = {t: {r[1]: r for r in mine[t] if r[0] == "ours"} for t in trees}
fresh_ours = {t: {r[1]: r for r in mine[t] if r[0] == "fresh-ours"} for t in trees}
pages = {t: {r[1]: float(r[2]) for r in mine[t] if r[0] == "pages"} for t in trees}
peers = ["midi-file", "tonejs", "mido"]
warm = {(r[0], r[1]): (float(r[2]), None if r[3] == "-" else float(r[3])) for r in theirs if r[0] in peers}
fresh = {(r[0][6:], r[1]): (float(r[2]), None if r[3] == "-" else float(r[3]), int(r[4]))
         for r in theirs if r[0].startswith("fresh-")}
first = trees[0]
groups = list(ours[first])
# A tree that read fewer events of a group than the first one (a 32-bit process
# runs out of address space on the largest file) has no figures there.
short = {}
for kind, table in (("fresh", fresh_ours), ("warmed", ours)):
    for t in trees[1:]:
        for g, o in table[t].items():
            if g in table[first] and o[3] != table[first][g][3]:
                short[(kind, t, g)] = o[3]
                print("warning: %s read %s of the %s events of %s in the %s process" % (
                    t, o[3], table[first][g][3], g, kind))

for t in trees:
    print("%s class sizes (bytes): %s" % (t, ", ".join("%s %s" % (r[1], r[2]) for r in sizes[t])))
per_event = {}
for t in trees:
    for m in memory[t]:
        f = dict(zip(m[2::2], m[3::2]))
        per, floor = float(f["per_event"]), float(f["floor_per_event"])
        per_event[t] = per
        print("%s, largest file (%s): %s events, peak %s bytes = %.1f bytes an event; floor of this build's node"
              " and event objects %.1f; %.2fx the floor" % (t, m[1].split("/")[-1], f["events"], f["peak_bytes"],
                                                           per, floor, per / floor))
        print("  delete %.3f s, read again into the same object (parse + compute) %.3f s (warmed process)"
              % (float(f["delete_s"]), float(f["reread_s"])))
    for group, o in fresh_ours[t].items():
        print("  fresh process, %s: delete %.3f s; a fresh 4 KB page of memory took %.1f us to touch in that process"
              % (group, float(o[6]), pages[t].get(group, 0)))


def cell(mb, events, seconds, against):
    """MB/s, Mev/s and each tree's speed over this one's."""
    if seconds is None:
        return ["-", "-"] + ["-"] * len(against)
    return (["%.2f" % (mb / seconds), "%.2f" % (events / seconds / 1e6)]
            + ["%.2f" % (seconds / a) if a and seconds else "-" for a in against])


ratios = ["%s/x" % t for t in trees]
head = ("group", "reader", "MB", "MB/s", "Mev/s", *ratios, "+len MB/s", "+len Mev/s", *ratios, "B/event")
line = "%-6s %-10s %8s %8s %8s" + " %9s" * len(trees) + " %10s %10s" + " %9s" * len(trees) + " %8s"
tables = (("fresh process (each file read once in a new process; B/event: growth of the peak resident size)",
           fresh, {t: {g: (float(o[4]), float(o[5]), int(o[7])) for g, o in fresh_ours[t].items()
                       if ("fresh", t, g) not in short} for t in trees}),
          ("warmed process (median of the runs)", warm,
           {t: {g: (float(o[4]), float(o[5]), None) for g, o in ours[t].items()
                if ("warmed", t, g) not in short} for t in trees}))
for title, table, figures in tables:
    print("\n" + title)
    print(line % head)
    for group in groups:
        if group not in figures[first]:
            continue
        mb, events = int(ours[first][group][2]) / 1e6, int(ours[first][group][3])
        parse = [figures[t][group][0] if group in figures[t] else None for t in trees]
        length = [figures[t][group][1] if group in figures[t] else None for t in trees]
        per = lambda rss: "%.0f" % (rss / events) if rss is not None else ""
        readers = [(t, figures[t].get(group)) for t in trees]
        for peer in peers:
            readers.append((peer, table.get((peer, group))))
        for name, fig in readers:
            if fig is None:
                print(line % ((group, name, "%.2f" % mb, "short" if name in trees else "not run")
                              + ("",) * (2 * len(trees) + 4)))
                continue
            rss = fig[2] if len(fig) > 2 else None
            print(line % ((group, name, "%.2f" % mb) + tuple(cell(mb, events, fig[0], parse))
                          + tuple(cell(mb, events, fig[1], length)) + (per(rss),)))
    print("parse + length over parse alone (MB/s): " + "; ".join(
        "%s %s" % (t, ", ".join("%s %.2f" % (g, figures[t][g][0] / figures[t][g][1]) for g in groups
                                if g in figures[t])) for t in trees))

if len(trees) > 1:
    print("\neach tree's figure over %s's (speeds: above 1 is faster; bytes: above 1 is more)" % first)
    for t in trees[1:]:
        for title, _, figures in tables:
            kind = title.split(" (")[0]
            print("  %s, %s: parse %s; parse + length %s" % (t, kind, ", ".join(
                "%s %.2f" % (g, figures[first][g][0] / figures[t][g][0]) for g in groups if g in figures[t]),
                ", ".join("%s %.2f" % (g, figures[first][g][1] / figures[t][g][1]) for g in groups
                          if g in figures[t])))
        fresh_bytes = tables[0][2]
        print("  %s, bytes an event: largest file %s; fresh process %s" % (
            t, "%.2f" % (per_event[t] / per_event[first]) if t in per_event and first in per_event else "-",
            ", ".join("%s %.2f" % (g, fresh_bytes[t][g][2] / fresh_bytes[first][g][2]) for g in groups
                      if g in fresh_bytes[t] and fresh_bytes[first][g][2])))

print("\nfresh process, the floor that the pages touched set: pages = growth of the peak working set / 4 KB,"
      " each at the cost of a fresh page measured in that process")
for t in trees:
    for group, o in fresh_ours[t].items():
        touched = int(o[7]) / 4096
        floor = touched * pages[t].get(group, 0) / 1e6
        total = float(o[5])
        print("  %-8s %-6s %8.0f pages x %.2f us = floor %.3f s; ours read + compute %.3f s = %s the floor"
              % (t, group, touched, pages[t].get(group, 0), floor, total,
                 "%.2fx" % (total / floor) if floor else "-"))
print("\nlengths (ms, single-file groups): " + ", ".join(
    "%s %s %s" % (g, t, o[6]) for t in trees for g, o in ours[t].items() if o[6] != "0") + "; " + ", ".join(
    "%s %s %s" % (r[1], r[0], r[4]) for r in theirs if r[0] in ("tonejs", "mido") and r[4] != "0"))
print("\nEvents/s count our nodes for every reader (the same events). TREE/x above 1 means that tree's build"
      "\nis faster than the row's reader. midi-file computes no length. \"not run\": over the time limit, or"
      "\ntonejs above TONEJS_MAX_MB; \"short\": the tree read fewer events (see the warnings). Lengths"
      "\ndiffer by design: ours times with 600000 us a quarter note until the first Set Tempo of track 0"
      "\nand truncates per node; mido and tonejs use 500000.")
PYEOF
