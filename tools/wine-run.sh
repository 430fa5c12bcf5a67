#!/bin/bash
# Runs a Windows program under Wine for the tests of one build tree.
#   wine-run.sh --build-dir DIR [--env VAR=value]... program.exe [args...]
#                                                       run it (exit code passed through; 125 when
#                                                       Wine ended it at once without any output)
#   wine-run.sh --build-dir DIR --start                 make sure prefix, Xvfb and wineserver are up
#   wine-run.sh --build-dir DIR --stop                  stop the Xvfb and wineserver of the tree
# One prefix per build tree (DIR/wine/prefix), made once with wineboot and reused.
# With CORVANE_PREFIX=play a second prefix (DIR/wine-play) keeps Wine's own audio
# drivers, for playing on the machine's real MIDI devices. With CORVANE_DISPLAY
# set, programs show on that display (the user's) instead of the tree's Xvfb.
set -u
[ "${1:-}" = "--build-dir" ] || { echo "usage: $0 --build-dir DIR (program args... | --start | --stop)" >&2; exit 2; }
STATE="$(cd "$2" && pwd)/wine${CORVANE_PREFIX:+-$CORVANE_PREFIX}"
shift 2
while [ "${1:-}" = "--env" ]; do
    export "$2"
    shift 2
done
WINE64=/usr/lib/wine/wine64
export WINEPREFIX="$STATE/prefix" WINEARCH=win64 WINEDEBUG=-all
# A crashing program must never start Wine's debugger (it can hang for minutes).
export WINEDLLOVERRIDES="winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
mkdir -p "$STATE"

die() { echo "wine-run: $*" >&2; exit 125; }

xvfb_alive() { [ -f "$STATE/xvfb.pid" ] && kill -0 "$(cat "$STATE/xvfb.pid")" 2>/dev/null; }

start_xvfb() {
    command -v Xvfb >/dev/null || die "Xvfb is not installed (apt-get install xvfb xauth)"
    rm -f "$STATE/display"
    # -displayfd writes the display number once the server accepts clients.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$STATE/display" </dev/null >/dev/null 2>&1 &
    echo $! >"$STATE/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$STATE/display" ] && return 0
        sleep 0.1
    done
    die "Xvfb did not start"
}

ensure_up() {
    [ -x "$WINE64" ] || die "$WINE64 not found (apt-get install wine wine64)"
    exec 9>"$STATE/lock"
    flock 9
    if [ -n "${CORVANE_DISPLAY:-}" ]; then
        export DISPLAY="$CORVANE_DISPLAY"
    else
        xvfb_alive || start_xvfb
        export DISPLAY=":$(tr -d '\n' <"$STATE/display")"
    fi
    if [ ! -f "$STATE/prefix-ready" ]; then
        rm -rf "$WINEPREFIX"
        "$WINE64" wineboot -i </dev/null >"$STATE/wineboot.log" 2>&1 || die "wineboot failed (see $STATE/wineboot.log)"
        # No window manager: unmanaged, undecorated windows (else Wine waits about 2 s per shown window).
        "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 &&
        "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1 ||
            die "setting up the prefix's registry failed"
        # The tests' virtual multimedia driver (winevirt.drv beside the test programs).
        if [ "${CORVANE_PREFIX:-}" != play ]; then
            "$WINE64" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d virt /f </dev/null >/dev/null 2>&1 ||
                die "setting up the prefix's registry failed"
        fi
        /usr/lib/wine/wineserver -w
        touch "$STATE/prefix-ready"
    fi
    # A persistent wineserver, detached from every pipe of the caller (ctest waits for pipe holders).
    if ! /usr/lib/wine/wineserver -k0 2>/dev/null; then
        setsid /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
        setsid "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1
    fi
    # Wine's own fonts (fonts-wine), among them the symbol font of the caption buttons it draws:
    # Debian's Wine 8 does not look in their folder by itself. Prefixes made before this get it too.
    if [ ! -f "$STATE/prefix-fonts" ]; then
        "$WINE64" reg add 'HKCU\Software\Wine\Fonts' /v Path /d 'Z:\usr\share\wine\fonts' /f </dev/null >/dev/null 2>&1 ||
            die "setting up the prefix's registry failed"
        touch "$STATE/prefix-fonts"
    fi
    flock -u 9
    exec 9>&-
}

case "${1:-}" in
--start)
    ensure_up
    echo "wine-run: DISPLAY=$DISPLAY prefix=$WINEPREFIX"
    exit 0 ;;
--stop)
    /usr/lib/wine/wineserver -k 2>/dev/null
    if xvfb_alive; then kill "$(cat "$STATE/xvfb.pid")"; fi
    rm -f "$STATE/xvfb.pid" "$STATE/display"
    exit 0 ;;
"")
    echo "wine-run: no program given" >&2; exit 2 ;;
esac

ensure_up
# On a terminal the program runs as it is. Otherwise (ctest, scripts) its output
# goes to files of the tree, shown as it comes (standard error at the end). Wine
# processes the program starts inherit its Unix descriptors, and the desktop
# process lives on while any program of the prefix uses it: given the caller's
# pipes, it would keep them open, and ctest would wait for it long after the
# program ended. A program Wine never ran, which prints nothing and ends at
# once, is told apart from a program that failed.
[ -t 1 ] && exec "$WINE64" "$@"
out="$(mktemp "$STATE/output.XXXXXX")"
err="$(mktemp "$STATE/errors.XXXXXX")"
run_once() {
    started=$(date +%s%N)
    "$WINE64" "$@" <&0 >"$out" 2>"$err" &
    wine=$!
    tail -s 0.05 -c +1 -f --pid="$wine" "$out" &
    shown=$!
    wait "$wine"
    status=$?
    ms=$((($(date +%s%N) - started) / 1000000))
    wait "$shown" # not the Xvfb this run may have started
}
run_once "$@"
# Under load Wine's loader now and then gives up before any Windows code runs: it
# ends within a few milliseconds, silent on both outputs. Windows code needs more
# than 30 ms even to report a missing program, so such a run is tried once more.
if [ "$status" != 0 ] && [ "$ms" -lt 30 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    echo "wine-run: $1 ended with status $status after $ms ms without running: started again" >&2
    run_once "$@"
fi
cat "$err" >&2
if [ "$status" != 0 ] && [ ! -s "$out" ]; then
    echo "wine-run: $1 printed nothing and ended with status $status after $ms ms: Wine did not run it" \
        "(a start-up failure, not a failure of the program)" >&2
    status=125
fi
rm -f "$out" "$err"
exit "$status"
