#!/bin/bash
# Builds the reader natively with clang 14, libFuzzer, ASan and UBSan.
#   build.sh OUTDIR      -> OUTDIR/midifile_fuzz
# The model and CMidiFile come from midilib/, the comparison of Compute with
# its passes from tests/common/ComputeCheck.cpp; playback, recording, wave
# playback and the exports are Windows-only and stay out (shim/stubs.cpp).
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="$1"
mkdir -p "$OUT/obj"
CXX=clang++-14
FLAGS=(-std=c++17 -O1 -g -fno-omit-frame-pointer -Wall -Wextra
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -include "$HERE/shim/fuzz_shim.h" -I"$HERE/shim" -I"$ROOT/midilib" -I"$ROOT/tests/common")
sources=("$HERE/midifile_fuzz.cpp" "$HERE/shim/stubs.cpp" "$ROOT/tests/common/ComputeCheck.cpp")
for f in "$ROOT"/midilib/*.cpp; do
    case "$(basename "$f")" in
        MidiPlayer*|MidiRecorder*|MidiWave*|TembrelDLL*) ;;
        *) sources+=("$f") ;;
    esac
done
objects=()
pids=()
for src in "${sources[@]}"; do
    obj="$OUT/obj/$(basename "$src" .cpp).o"
    objects+=("$obj")
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$ROOT/midilib" "$HERE/shim" "$ROOT/tests/common/ComputeCheck.h" -name '*.h' -newer "$obj" | head -1)" ]; then
        "$CXX" "${FLAGS[@]}" -c "$src" -o "$obj" &
        pids+=($!)
    fi
done
for p in "${pids[@]}"; do wait "$p"; done
"$CXX" "${FLAGS[@]}" "${objects[@]}" -o "$OUT/midifile_fuzz"
