#!/bin/bash
# Runs a Windows program under Wine for the tests of one build tree.
#   wine-run.sh --build-dir DIR [--env VAR=value]... program.exe [args...]
#                                                       run it (exit code passed through; 125 when
#                                                       Wine ended it twice at once without any output)
#   wine-run.sh --build-dir DIR --start                 make sure prefix, Xvfb and wineserver are up
#   wine-run.sh --build-dir DIR --stop                  stop the Xvfb and wineserver of the tree
# A run of GoogleTest cases (--gtest_filter=...) is judged by its status and its own
# summary: 0 when it ended with 0 and passed cases, 77 when it ended with 0 and its
# cases all skipped themselves, otherwise the program's non-zero status (1 when it
# ended with 0 but without passing or skipping a case).
# One prefix per build tree (DIR/wine/prefix), made once with wineboot and reused: a
# 64-bit one for an x86_64 tree, a 32-bit one (a 32-bit Windows, run by Wine's 32-bit
# loader) for a tree whose DIR/bin/wine-arch says win32 (written by its configure step).
# With CORVANE_PREFIX=play a second prefix (DIR/wine-play) keeps Wine's own audio
# drivers, for playing on the machine's real MIDI devices. With CORVANE_DISPLAY
# set, programs show on that display (the user's) instead of the tree's Xvfb.
set -u
[ "${1:-}" = "--build-dir" ] || { echo "usage: $0 --build-dir DIR (program args... | --start | --stop)" >&2; exit 2; }
TREE="$(cd "$2" && pwd)"
STATE="$TREE/wine${CORVANE_PREFIX:+-$CORVANE_PREFIX}"
shift 2
while [ "${1:-}" = "--env" ]; do
    export "$2"
    shift 2
done
if [ "$(cat "$TREE/bin/wine-arch" 2>/dev/null)" = win32 ]; then
    WINEARCH=win32 WINE=/usr/lib/wine/wine LOADER_PACKAGE="wine32:i386, after dpkg --add-architecture i386"
else
    WINEARCH=win64 WINE=/usr/lib/wine/wine64 LOADER_PACKAGE="wine64"
fi
# The loader's errors stay on: a missing DLL or import, or a DLL whose start failed, says so.
export WINEPREFIX="$STATE/prefix" WINEARCH WINEDEBUG=-all,err+module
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
    [ -x "$WINE" ] || die "$WINE not found (apt-get install $LOADER_PACKAGE)"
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
        "$WINE" wineboot -i </dev/null >"$STATE/wineboot.log" 2>&1 ||
            die "wineboot failed: $(grep -m 1 -v '^$' "$STATE/wineboot.log") (see $STATE/wineboot.log)"
        # No window manager: unmanaged, undecorated windows (else Wine waits about 2 s per shown window).
        "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 &&
        "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1 ||
            die "setting up the prefix's registry failed"
        # The tests' virtual multimedia driver (winevirt.drv beside the test programs).
        if [ "${CORVANE_PREFIX:-}" != play ]; then
            "$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d virt /f </dev/null >/dev/null 2>&1 ||
                die "setting up the prefix's registry failed"
        fi
        /usr/lib/wine/wineserver -w
        touch "$STATE/prefix-ready"
    fi
    # A persistent wineserver, detached from every pipe of the caller (ctest waits for pipe holders).
    if ! /usr/lib/wine/wineserver -k0 2>/dev/null; then
        setsid /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
        setsid "$WINE" cmd /c exit </dev/null >/dev/null 2>&1
    fi
    # Wine's own fonts (fonts-wine), among them the symbol font of the caption buttons it draws:
    # Debian's Wine 8 does not look in their folder by itself. Prefixes made before this get it too.
    if [ ! -f "$STATE/prefix-fonts" ]; then
        "$WINE" reg add 'HKCU\Software\Wine\Fonts' /v Path /d 'Z:\usr\share\wine\fonts' /f </dev/null >/dev/null 2>&1 ||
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
# goes to files, shown as it comes. Wine processes the program starts inherit its
# Unix descriptors, and the desktop process lives on while any program of the
# prefix uses it: given the caller's pipes, it would keep them open, and ctest
# would wait for it long after the program ended. The files are removed as soon
# as they are open: ctest ends a run at its time limit by killing it outright,
# and then too nothing is left behind and what came so far has been shown.
[ -t 1 ] && exec "$WINE" "$@"
gtest=
for arg in "${@:2}"; do
    case "$arg" in
    --gtest_filter=*) gtest=1 ;;
    --gtest_list_tests) gtest= ; break ;;
    esac
done
# ctest counts a run of its GoogleTest entries as skipped, whatever its status, when
# the output holds GoogleTest's skip marker: in a run of cases the marker reaches
# ctest in lower case, and the exit status alone tells a skip.
show() {
    if [ -n "$gtest" ]; then
        tail -s 0.05 -c +1 -f --pid="$wine" | sed -u 's/\[  SKIPPED \]/[  skipped ]/g'
    else
        tail -s 0.05 -c +1 -f --pid="$wine"
    fi
}
run_once() {
    local out="$STATE/output.$$" err="$STATE/errors.$$"
    exec 3>"$out" 4<"$out" 5>"$err" 6<"$err"
    rm -f "$out" "$err"
    started=$(date +%s%N)
    "$WINE" "$@" <&0 >&3 2>&5 3>&- 4<&- 5>&- 6<&- &
    wine=$!
    show <&4 3>&- 4<&- 5>&- 6<&- &
    shown=$!
    show <&6 >&2 3>&- 4<&- 5>&- 6<&- &
    shown_errors=$!
    wait "$wine"
    status=$?
    ms=$((($(date +%s%N) - started) / 1000000))
    wait "$shown" "$shown_errors" # not the Xvfb this run may have started
    silent=
    [ -s /dev/fd/3 ] || [ -s /dev/fd/5 ] || silent=1
}
# Under load Wine's loader now and then gives up before any Windows code runs: it
# ends within a few milliseconds, silent on both outputs. Windows code needs more
# than 30 ms even to report a missing program, and the loader's own errors are
# printed, so such a run is tried once more.
run_once "$@"
if [ "$status" != 0 ] && [ "$ms" -lt 30 ] && [ -n "$silent" ]; then
    echo "wine-run: $1 ended with status $status after $ms ms without running: started again" >&2
    run_once "$@"
    if [ "$status" != 0 ] && [ "$ms" -lt 30 ] && [ -n "$silent" ]; then
        echo "wine-run: $1 ended with status $status after $ms ms without running, again: Wine did not run it" \
            "(a start-up failure, not a failure of the program)" >&2
        exit 125
    fi
fi
if [ "$status" = 0 ] && [ -n "$gtest" ]; then
    # The program's own summary is the last "[  PASSED  ]" line and what follows it
    # (the output of a child run it shows is indented: tests/common/OwnProcess.cpp).
    counts=$(tr -d '\r' </proc/self/fd/4 | awk '
        /^\[  PASSED  \] [0-9]+ tests?\.$/ { passed = $4; skipped = 0 }
        /^\[  SKIPPED \] [0-9]+ tests?, listed below:$/ { skipped = $4 }
        END { print passed "/" (skipped + 0) }')
    case "$counts" in
    /*) echo "wine-run: $1 ended with status 0 after $ms ms but without GoogleTest's summary: a failure" >&2
        exit 1 ;;
    0/0) echo "wine-run: $1 ended with status 0 after $ms ms but ran no case: a failure" >&2
        exit 1 ;;
    0/*) exit 77 ;;
    esac
elif [ "$status" != 0 ]; then
    echo "wine-run: $1 ended with status $status after $ms ms" >&2
    [ "$status" = 77 ] && [ -n "$gtest" ] && exit 1 # 77 tells a skip
fi
exit "$status"
