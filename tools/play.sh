#!/bin/bash
# Plays a .mid file in CorvanePlayer.exe (default: the demo piece).
#   play.sh BUILD_DIR [file.mid]
#   play.sh --outputs BUILD_DIR     only lists the MIDI outputs of the play prefix
# On the user's display (DISPLAY set) the player shows there, in a prefix with
# Wine's own audio drivers, so a MIDI synthesizer of the machine is heard; it
# runs until its window is closed. Before it starts, the MIDI outputs Wine sees
# there are listed, and when there is none one line tells how to get sound.
# Without a display it runs on a private Xvfb and the virtual MIDI device for a
# few seconds, prints the messages the device received (in ms from its open) and saves screenshots of
# the window, whose paths it prints.
# The console player stays a tool of its own: bin/midiplay.exe.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUTPUTS_ONLY=
[ "${1:-}" = --outputs ] && OUTPUTS_ONLY=1 && shift
BUILD="$(cd "$1" && pwd)"
shift

# Wine's ALSA back end complains on machines without a sound card: keep that out.
in_play_prefix() {
    CORVANE_PREFIX=play CORVANE_DISPLAY="${DISPLAY:-}" "$ROOT/tools/wine-run.sh" --build-dir "$BUILD" "$@" \
        2> >(grep -v '^ALSA lib' >&2)
}

# The MIDI outputs Wine sees in the play prefix, or one line on how to get sound.
list_outputs() {
    local list rc
    # Status 3 is the console player's answer "no output": the runner's line on it stays out.
    list="$(in_play_prefix "$BUILD/bin/midiplay.exe" --devices 2> >(grep -v ' ended with status 3 after ' >&2))"
    rc=$?
    if [ "$rc" = 3 ]; then
        echo "play.sh: Wine sees no MIDI output, so nothing will be heard; for sound start a software synthesizer" \
            "on the system's MIDI sequencer (Debian: apt-get install fluidsynth fluid-soundfont-gm, then" \
            "fluidsynth -a pulseaudio -m alsa_seq -si /usr/share/sounds/sf2/FluidR3_GM.sf2 &) and play again."
    elif [ "$rc" = 0 ]; then
        echo "MIDI outputs Wine sees:"
        sed -e 's/\r$//' -e 's/^/  /' <<<"$list"
    fi
}

if [ -n "$OUTPUTS_ONLY" ]; then
    list_outputs
    exit 0
fi

FILE="${1:-}"
if [ -z "$FILE" ]; then
    FILE="$BUILD/demo.mid"
    /usr/bin/python3 "$ROOT/tools/demo/make_demo.py" "$FILE" || exit 1
fi
[ -f "$FILE" ] || { echo "play.sh: no such file: $FILE" >&2; exit 1; }
FILE="$(cd "$(dirname "$FILE")" && pwd)/$(basename "$FILE")"
WINPATH="Z:${FILE//\//\\}"

if [ -n "${DISPLAY:-}" ]; then
    list_outputs
    in_play_prefix "$BUILD/bin/CorvanePlayer.exe" "$WINPATH"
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
