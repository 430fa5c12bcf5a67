#!/bin/bash
# Memory kept per piece (a long run, not part of the tests): the probe over the
# library's exports and the platform's multimedia calls, one line a mode, then
# the soak of the real player through its recent list. The exit status is the
# soak's: 1 when the player keeps more than 100 bytes a piece.
#   tools/memory-soak/run.sh [BUILD_DIR] [PIECES]
# BUILD_DIR is an x86_64 build tree (default build/x86_64); PIECES the pieces
# measured after the warm-up in every run (default 200; about 20 minutes in all).
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build/x86_64}" && pwd)"
PIECES=${2:-200}
RUN="$ROOT/tools/wine-run.sh --build-dir $BUILD"

cmake --build "$BUILD" --target memory_probe memory_soak >/dev/null
for mode in nodevice device timer play rotate loop; do
    $RUN "$BUILD/bin/memory_probe.exe" "$mode" --pieces "$PIECES" | tr -d '\r' | tail -n 1
done
# The player in a prefix of its own: the soak replaces the player's profile.
CORVANE_PREFIX=soak $RUN "$BUILD/bin/memory_soak.exe" --pieces "$PIECES" | tr -d '\r'
