#!/bin/bash
# play.sh --outputs in a prefix made as play.sh makes its own (Wine's audio
# drivers, no virtual device), with the audio driver switched off and then set
# to the virtual device: one line on how to get sound, then the device's name.
#   play_outputs_test.sh SOURCE_DIR BUILD_DIR
set -u
ROOT="$1"
BUILD="$(cd "$2" && pwd)"
STATE="$BUILD/play-outputs-test"
mkdir -p "$STATE"
ln -sfn "$BUILD/bin" "$STATE/bin"
# A private Xvfb, whatever display the caller has.
unset DISPLAY
in_prefix() { CORVANE_PREFIX=play "$ROOT/tools/wine-run.sh" --build-dir "$STATE" "$@" </dev/null; }
trap 'in_prefix --stop' EXIT

failures=0
check() {  # Audio driver, expected line, whether the hint must be there
    in_prefix reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "$1" /f >/dev/null || { echo "reg add failed"; exit 1; }
    local out
    out="$("$ROOT/tools/play.sh" --outputs "$STATE" 2>&1)"
    echo "--- Audio=\"$1\":"
    echo "$out"
    if ! grep -qxF -- "$2" <<<"$out"; then
        echo "FAILED: no line \"$2\""
        failures=$((failures + 1))
    fi
    if [ "$(wc -l <<<"$out")" != "$3" ]; then
        echo "FAILED: $(wc -l <<<"$out") lines, expected $3"
        failures=$((failures + 1))
    fi
}
check "" "play.sh: Wine sees no MIDI output, so nothing will be heard; for sound start a software synthesizer on the system's MIDI sequencer (Debian: apt-get install fluidsynth fluid-soundfont-gm, then fluidsynth -a pulseaudio -m alsa_seq -si /usr/share/sounds/sf2/FluidR3_GM.sf2 &) and play again." 1
check virt "  device 1: Virtual MIDI Out 1" 2
[ "$failures" = 0 ] && echo "play.sh lists the outputs" || exit 1
