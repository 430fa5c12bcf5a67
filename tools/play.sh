#!/bin/bash
# Plays a .mid file in CorvanePlayer.exe (default: the demo piece).
#   play.sh BUILD_DIR [file.mid]
# On the user's display (DISPLAY set) the player shows there, in a prefix with
# Wine's own audio drivers, so a MIDI synthesizer of the machine is heard; it
# runs until its window is closed. Without a display it runs on a private Xvfb
# and the virtual MIDI device for a few seconds, prints the messages the device
# received and saves screenshots of the window, whose paths it prints.
# The console player stays a tool of its own: bin/midiplay.exe.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "$1" && pwd)"
shift
FILE="${1:-}"
if [ -z "$FILE" ]; then
    FILE="$BUILD/demo.mid"
    /usr/bin/python3 "$ROOT/tools/demo/make_demo.py" "$FILE" || exit 1
fi
[ -f "$FILE" ] || { echo "play.sh: no such file: $FILE" >&2; exit 1; }
FILE="$(cd "$(dirname "$FILE")" && pwd)/$(basename "$FILE")"
WINPATH="Z:${FILE//\//\\}"

if [ -n "${DISPLAY:-}" ]; then
    # Wine's ALSA back end complains on machines without a sound card: keep that out.
    CORVANE_PREFIX=play CORVANE_DISPLAY="$DISPLAY" "$ROOT/tools/wine-run.sh" --build-dir "$BUILD" \
        "$BUILD/bin/CorvanePlayer.exe" "$WINPATH" 2> >(grep -v '^ALSA lib' >&2)
    rc=$?
    CORVANE_PREFIX=play "$ROOT/tools/wine-run.sh" --build-dir "$BUILD" --stop
    exit $rc
fi

echo "No display: playing on a private Xvfb and the virtual MIDI device."
SHOTS="$BUILD/screenshots"
mkdir -p "$SHOTS"
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$BUILD/bin/player_shots.exe" "Z:${SHOTS//\//\\}" "$WINPATH" 4 |
    sed -e 's|screenshot: Z:\(.*\)|screenshot: \1|' -e 's|\\|/|g'
rc=${PIPESTATUS[0]}
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" --stop
exit $rc
