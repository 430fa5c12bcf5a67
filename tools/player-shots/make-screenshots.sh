#!/bin/bash
# Makes the pictures of the player that the README shows, from the real program
# on the tree's Xvfb playing the demo piece from the Music folder of the
# prefix's public user (so they show no path of the machine that made them),
# and writes them compressed.
#   make-screenshots.sh BUILD_DIR OUTPUT_DIR
set -u
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "$1" && pwd)"
mkdir -p "$2"
OUT="$(cd "$2" && pwd)"
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" --start >/dev/null || exit 1
MUSIC="$BUILD/wine/prefix/drive_c/users/Public/Music"
mkdir -p "$MUSIC"
/usr/bin/python3 "$ROOT/tools/demo/make_demo.py" "$MUSIC/demo.mid" || exit 1
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$BUILD/bin/player_shots.exe" "Z:${OUT//\//\\}" \
    'C:\users\Public\Music\demo.mid' 6 |
    grep '^screenshot:' | sed -e 's/\r$//' -e 's|screenshot: Z:\(.*\)|\1|' -e 's|\\|/|g' >"$BUILD/player-shots.list"
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || exit "$rc"
mapfile -t shots <"$BUILD/player-shots.list"
/usr/bin/python3 "$ROOT/tools/player-shots/compress_png.py" "${shots[@]}" | sed 's/^/screenshot: /'
exit "${PIPESTATUS[0]}"
