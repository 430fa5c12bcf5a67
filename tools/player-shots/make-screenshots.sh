#!/bin/bash
# Makes the pictures of the player that the README shows, from the real program
# on the tree's Xvfb playing the demo piece.
#   make-screenshots.sh BUILD_DIR OUTPUT_DIR
set -u
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "$1" && pwd)"
mkdir -p "$2"
OUT="$(cd "$2" && pwd)"
DEMO="$BUILD/demo.mid"
/usr/bin/python3 "$ROOT/tools/demo/make_demo.py" "$DEMO" || exit 1
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$BUILD/bin/player_shots.exe" "Z:${OUT//\//\\}" "Z:${DEMO//\//\\}" 6 |
    grep '^screenshot:' | sed -e 's|screenshot: Z:\(.*\)|screenshot: \1|' -e 's|\\|/|g'
exit "${PIPESTATUS[0]}"
