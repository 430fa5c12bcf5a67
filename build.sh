#!/bin/bash
# Set-up, build and tests on a Debian 12 machine.
#   ./build.sh test          install what is missing, build x86_64 and i686, run both suites under Wine
#                            (the i686 one under Wine's 32-bit loader, in a 32-bit prefix)
#   ./build.sh play [--i686] [file]
#                            install, build x86_64 (or i686) and play a .mid file in the player
#   ./build.sh build         build both targets only
#   ./build.sh screenshots   build both, make the README's pictures of the player (docs/) with the
#                            x86_64 program, and check that the i686 program draws its caption alike
set -u
ROOT="$(cd "$(dirname "$0")" && pwd)"
BUILD="$ROOT/build"
JOBS="$(nproc)"

PACKAGES="cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 xvfb xauth googletest \
python3 python3-mido clang-14 libclang-rt-14-dev fonts-wine"

# Wine's 32-bit loader, for the i686 suite and the 32-bit player.
PACKAGES_I686="wine32:i386"

missing_packages() {
    local missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

install_packages() {
    local missing
    missing="$(missing_packages $PACKAGES)"
    [ -z "$missing" ] && return 0
    echo "build.sh: installing$missing"
    $SUDO apt-get update -q >/dev/null &&
    $SUDO apt-get install -y -q --no-install-recommends $missing >/dev/null ||
        { echo "build.sh: apt-get could not install:$missing" >&2; exit 1; }
}

# Installs the 32-bit loader; prints why not when it cannot (the caller goes on without it).
install_i686_loader() {
    [ -z "$(missing_packages $PACKAGES_I686)" ] && return 0
    echo "build.sh: installing $PACKAGES_I686 (Wine's 32-bit loader)" >&2
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386 || { echo "dpkg could not add the i386 architecture"; return 1; }
    fi
    $SUDO apt-get update -q >/dev/null 2>&1 &&
    $SUDO apt-get install -y -q --no-install-recommends $PACKAGES_I686 >/dev/null 2>&1 ||
        { echo "apt-get could not install $PACKAGES_I686"; return 1; }
}

# Whether this machine runs the i686 tree's programs: its smallest program, run once
# the way the suite runs them, must say it is 32-bit. Prints why not when it does not.
i686_runs() {
    local out
    out="$("$ROOT/tools/wine-run.sh" --build-dir "$BUILD/i686" "$BUILD/i686/bin/wine_probe.exe" </dev/null 2>&1)"
    [ "$(tr -d '\r' <<<"$out" | tail -n 1)" = "32-bit" ] && return 0
    "$ROOT/tools/wine-run.sh" --build-dir "$BUILD/i686" --stop >/dev/null 2>&1
    echo "Wine's 32-bit loader did not run the i686 probe program: $(grep -v '^$' <<<"$out" | head -n 1)"
    return 1
}

configure_and_build() {
    local arch="$1" start=$SECONDS
    echo "build.sh: building $arch"
    cmake -S "$ROOT" -B "$BUILD/$arch" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch.cmake" >/dev/null ||
        { echo "build.sh: configuring $arch failed" >&2; exit 1; }
    cmake --build "$BUILD/$arch" -j "$JOBS" 2>&1 | grep -v -E '^\[ *[0-9]+%\]' ||
        true
    [ "${PIPESTATUS[0]}" = 0 ] || { echo "build.sh: building $arch failed" >&2; exit 1; }
    echo "build.sh: $arch built in $((SECONDS - start)) s"
}

# Follows ctest's output for one tree: its per-test lines become a count every 50
# tests, failed tests and their output (up to 150 lines each) show as they come, and
# ctest's own summary stays at the end. The last count and ctest's summary line also
# go to SUMMARY, for the closing lines.
show_progress() {
    local arch="$1"
    awk -v arch="$arch" -v logfile="$BUILD/$arch/Testing/Temporary/LastTest.log" -v summary="$BUILD/$arch/suite-summary" '
    function count() {
        return sprintf("%d of %d done (%d passed, %d failed, %d skipped)", done, total, passed, failed, skipped)
    }
    function progress() { printf "build.sh: %s tests %s\n", arch, count() }
    function end_output() {
        if (omitted) printf "build.sh: %d more lines of its output in %s\n", omitted, logfile
        inoutput = omitted = 0
    }
    /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
        end_output()
        split($1, n, "/"); done = n[1]; total = n[2]
        if ($0 ~ /[ .]Passed +[0-9.]+ sec$/) passed++
        else if ($0 ~ /(\*\*\*Skipped|\(Disabled\)) +[0-9.]+ sec$/) skipped++
        else { failed++; print "build.sh: " arch " failed: " $0; inoutput = 1; lines = 0 }
        if (done % 50 == 0 || done == total) progress()
        fflush(); next
    }
    /^ *Start +[0-9]+: / { end_output(); next }
    /^[0-9]+% tests passed/ { end_output(); ctest_line = $0 }
    inoutput && ++lines > 150 { omitted++; next }
    { print; fflush() }
    END {
        end_output()
        if (ctest_line == "") ctest_line = "no summary from ctest"
        printf "build.sh: %s suite: %s; ctest: %s\n", arch, count(), ctest_line > summary
    }'
}

# Runs one tree's suite; its status is ctest's.
run_suite() {
    local arch="$1" how="$2"
    rm -f "$BUILD/$arch/suite-summary"
    echo "build.sh: running the $arch tests ($how)"
    (cd "$BUILD/$arch" && ctest -j "$JOBS" --output-on-failure --timeout 300 2>&1) | show_progress "$arch"
    return "${PIPESTATUS[0]}"
}

cmd="${1:-test}"
case "$cmd" in
test)
    install_packages
    no_i686="$(install_i686_loader)"
    configure_and_build x86_64
    configure_and_build i686
    [ -n "$no_i686" ] || no_i686="$(i686_runs)"
    run_suite x86_64 "under Wine's 64-bit loader"
    status_x86_64=$?
    if [ -z "$no_i686" ]; then
        run_suite i686 "under Wine's 32-bit loader, in a 32-bit prefix"
        status_i686=$?
    fi
    cat "$BUILD/x86_64/suite-summary"
    if [ -n "$no_i686" ]; then
        echo "build.sh: i686 suite: NOT RUN, this machine cannot run 32-bit Windows programs: $no_i686"
        exit "$status_x86_64"
    fi
    cat "$BUILD/i686/suite-summary"
    [ "$status_x86_64" = 0 ] && [ "$status_i686" = 0 ] && exit 0
    exit 1 ;;
build)
    install_packages
    configure_and_build x86_64
    configure_and_build i686 ;;
play)
    shift
    arch=x86_64
    [ "${1:-}" = --i686 ] && arch=i686 && shift
    install_packages
    if [ "$arch" = i686 ]; then
        no_i686="$(install_i686_loader)"
        [ -z "$no_i686" ] || { echo "build.sh: cannot play with the i686 build: $no_i686" >&2; exit 1; }
    fi
    configure_and_build "$arch"
    exec "$ROOT/tools/play.sh" "$BUILD/$arch" "$@" ;;
screenshots)
    install_packages
    no_i686="$(install_i686_loader)"
    configure_and_build x86_64
    configure_and_build i686
    "$ROOT/tools/player-shots/make-screenshots.sh" "$BUILD/x86_64" "$ROOT/docs" || exit 1
    [ -n "$no_i686" ] || no_i686="$(i686_runs)"
    [ -z "$no_i686" ] || { echo "build.sh: the i686 pictures were not made: $no_i686"; exit 1; }
    "$ROOT/tools/player-shots/make-screenshots.sh" "$BUILD/i686" "$BUILD/i686/docs" >/dev/null || exit 1
    # The caption shows nothing that moves with the music (the other two show the level meter
    # at the moment of the shot): the two programs must draw it alike to the pixel.
    echo "build.sh: the i686 program's caption against the x86_64 program's:"
    exec /usr/bin/python3 "$ROOT/tools/player-shots/same_pixels.py" "$ROOT/docs" "$BUILD/i686/docs" player-caption.png ;;
*)
    echo "usage: $0 test | build | play [--i686] [file.mid] | screenshots" >&2; exit 2 ;;
esac
