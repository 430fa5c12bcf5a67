#!/bin/bash
# Plays a .mid file with the console player (default: the demo piece).
#   play.sh BUILD_DIR [file.mid] [midiplay options...]
# Plays on the machine's MIDI output devices; where there is none, says so and
# plays on the virtual device of the test prefix, printing the messages it got.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "$1" && pwd)"
shift
FILE="${1:-}"
[ $# -gt 0 ] && shift
if [ -z "$FILE" ]; then
    FILE="$BUILD/demo.mid"
    /usr/bin/python3 "$ROOT/tools/demo/make_demo.py" "$FILE" || exit 1
fi
[ -f "$FILE" ] || { echo "play.sh: no such file: $FILE" >&2; exit 1; }
FILE="$(cd "$(dirname "$FILE")" && pwd)/$(basename "$FILE")"
PLAYER="$BUILD/bin/midiplay.exe"
WINPATH="Z:${FILE//\//\\}"

# Wine's ALSA back end complains on machines without a sound card: keep that out.
CORVANE_PREFIX=play "$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$PLAYER" "$@" "$WINPATH" 2> >(grep -v '^ALSA lib' >&2)
rc=$?
CORVANE_PREFIX=play "$ROOT/tools/wine-run.sh" --build-dir "$BUILD" --stop
[ $rc = 3 ] || exit $rc
echo "Playing on the virtual MIDI device instead; the messages it receives follow."
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$PLAYER" --virtual "$@" "$WINPATH"
rc=$?
"$ROOT/tools/wine-run.sh" --build-dir "$BUILD" --stop
exit $rc
