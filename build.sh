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
python3 python3-mido clang-14 libclang-rt-14-dev"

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
    local arch="$1"
    cmake -S "$ROOT" -B "$BUILD/$arch" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch.cmake" >/dev/null ||
        { echo "build.sh: configuring $arch failed" >&2; exit 1; }
    cmake --build "$BUILD/$arch" -j "$JOBS" 2>&1 | grep -v -E '^\[ *[0-9]+%\]' ||
        true
    [ "${PIPESTATUS[0]}" = 0 ] || { echo "build.sh: building $arch failed" >&2; exit 1; }
}

cmd="${1:-test}"
case "$cmd" in
test)
    install_packages
    configure_and_build x86_64
    configure_and_build i686
    cd "$BUILD/x86_64" || exit 1
    ctest -j "$JOBS" --output-on-failure --timeout 300 2>&1 | tail -n 200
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
