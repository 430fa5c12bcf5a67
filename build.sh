#!/bin/bash
# Set-up, build and tests on a Debian 12 machine.
#   ./build.sh test          install what is missing, build x86_64 and i686, run all tests (x86_64, under Wine)
#   ./build.sh play [file]   install, build x86_64 and play a .mid file in the player
#   ./build.sh build         build both targets only
#   ./build.sh screenshots   build x86_64 and make the README's pictures of the player (docs/)
set -u
ROOT="$(cd "$(dirname "$0")" && pwd)"
BUILD="$ROOT/build"
JOBS="$(nproc)"

PACKAGES="cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 xvfb xauth googletest \
python3 python3-mido clang-14 libclang-rt-14-dev fonts-wine"

install_packages() {
    local missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "build.sh: installing$missing"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q >/dev/null &&
    $sudo apt-get install -y -q --no-install-recommends $missing >/dev/null ||
        { echo "build.sh: apt-get could not install:$missing" >&2; exit 1; }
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

# Follows ctest's output: its per-test lines become a count every 50 tests,
# failed tests and their output (up to 150 lines each) show as they come, and
# ctest's own summary stays at the end.
show_progress() {
    awk -v logfile="$BUILD/x86_64/Testing/Temporary/LastTest.log" '
    function progress() {
        printf "build.sh: tests %d of %d done (%d passed, %d failed, %d skipped)\n", done, total, passed, failed, skipped
    }
    function end_output() {
        if (omitted) printf "build.sh: %d more lines of its output in %s\n", omitted, logfile
        inoutput = omitted = 0
    }
    /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
        end_output()
        split($1, n, "/"); done = n[1]; total = n[2]
        if ($0 ~ /[ .]Passed +[0-9.]+ sec$/) passed++
        else if ($0 ~ /(\*\*\*Skipped|\(Disabled\)) +[0-9.]+ sec$/) skipped++
        else { failed++; print; inoutput = 1; lines = 0 }
        if (done % 50 == 0 || done == total) progress()
        fflush(); next
    }
    /^ *Start +[0-9]+: / { end_output(); next }
    /^[0-9]+% tests passed/ { end_output() }
    inoutput && ++lines > 150 { omitted++; next }
    { print; fflush() }
    END { end_output() }'
}

cmd="${1:-test}"
case "$cmd" in
test)
    install_packages
    configure_and_build x86_64
    configure_and_build i686
    cd "$BUILD/x86_64" || exit 1
    echo "build.sh: running the tests (x86_64, under Wine)"
    ctest -j "$JOBS" --output-on-failure --timeout 300 2>&1 | show_progress
    exit "${PIPESTATUS[0]}" ;;
build)
    install_packages
    configure_and_build x86_64
    configure_and_build i686 ;;
play)
    shift
    install_packages
    configure_and_build x86_64
    exec "$ROOT/tools/play.sh" "$BUILD/x86_64" "$@" ;;
screenshots)
    install_packages
    configure_and_build x86_64
    exec "$ROOT/tools/player-shots/make-screenshots.sh" "$BUILD/x86_64" "$ROOT/docs" ;;
*)
    echo "usage: $0 test | build | play [file.mid] | screenshots" >&2; exit 2 ;;
esac
