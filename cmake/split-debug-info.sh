#!/bin/sh
# Link launcher: split-debug-info.sh <objcopy> <link command...>
# Runs the link, then moves the output's DWARF into <output>.debug beside it,
# linked back through a .gnu_debuglink section that dbghelp follows for the
# crash report. The loader then maps only what the program runs: debug
# sections left in the image are read in whole at every start.
objcopy=$1
shift
"$@" || exit
out=
prev=
for arg; do
    [ "$prev" = -o ] && out=$arg
    prev=$arg
done
[ -n "$out" ] || exit 0
"$objcopy" --only-keep-debug "$out" "$out.debug" &&
    "$objcopy" --strip-debug --add-gnu-debuglink="$out.debug" "$out"
