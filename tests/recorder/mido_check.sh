#!/bin/sh
# Makes a recording with recorder_test and reads it with mido.
#   mido_check.sh <wine-run.sh> <build dir> <recorder_test.exe> <output .mid>
set -e
out="$4"
rm -f "$out"
CORVANE_KEEP_RECORDING="Z:$out" "$1" --build-dir "$2" "$3" \
    --gtest_filter=RecorderTest.SavedFileHoldsTheReceivedMessagesAtTheirTimeStamps
exec /usr/bin/python3 "$(dirname "$0")/mido_check.py" "$out"
