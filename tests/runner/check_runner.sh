#!/bin/bash
# Checks what the runner makes of runs that end every way a run can.
#   check_runner.sh <wine-run.sh> <build dir> <stand-in's test folder> <needs-failing.exe> <needs-absent.exe>
#                   <loader-segv.exe>
set -u
runner=$1 build=$2 standin=$3 needs_failing=$4 needs_absent=$5 loader_segv=$6
failures=0
fail() {
    echo "check_runner: $*"
    failures=$((failures + 1))
}
outputs() { ls "$build/wine" | grep -E '^(output|errors)\.' | sort; }

# The stand-in's cases as ctest judges them with the suite's own properties.
before=$(outputs)
report=$(ctest --test-dir "$standin" -j1 --output-on-failure 2>&1)
echo "$report"
while read -r case verdict; do
    grep -Eq "Test +#[0-9]+: Verdict\.$case \.+ *(\*\*\*)?$verdict +[0-9.]+ sec" <<<"$report" ||
        fail "Verdict.$case was not judged $verdict"
done <<'END'
Passes Passed
SkipsItself Skipped
FailsAfterPrintingTheSkipLine Failed
EndsWithoutItsSummary Failed
CrashesAfterPrintingTheSkipLine Failed
ChildSkipsAndTheParentFails Failed
EndsEarlyAfterItsChildPassed Failed
HangsAfterWritingToStandardError Timeout
END
grep -q "runner_standin: still running at the time limit" <<<"$report" ||
    fail "the standard error of the run ended at its time limit is not in ctest's output"
# Output files of other runs of the tree live for milliseconds; one still there a second later is left behind.
after=$(outputs)
sleep 1
left=$(comm -12 <(echo "$after") <(outputs) | comm -13 <(echo "$before") -)
[ -z "$left" ] || fail "output files left behind in $build/wine: $left"

# What the runner says of programs that fail before or after their start.
check_report() { # status, a line it must print, program and arguments
    local status=$1 line=$2 output got
    shift 2
    output=$("$runner" --build-dir "$build" "$@" </dev/null 2>&1)
    got=$?
    echo "$output"
    [ "$got" = "$status" ] || fail "$* ended with status $got, not $status"
    for text in "$line" "ended with status $status after"; do
        grep -Fq -- "$text" <<<"$output" || fail "$* did not say: $text"
    done
    ! grep -q "Wine did not run it" <<<"$output" || fail "$* was reported as not run by Wine"
}
check_report 53 "Library runner_absent.dll (which is needed by" "$needs_absent"
check_report 66 '"runner_failing_start.dll" failed to initialize' "$needs_failing"
check_report 3 "" cmd /c exit 3

# Runs of GoogleTest cases whose Wine loader died of SIGSEGV. Only the 32-bit
# loader's crash after the whole summary without a failed case is Wine's at
# exit and keeps the cases' verdict; every other such run fails, and so does a
# fault of the program itself after its summary.
check_segv() { # status, a line it must print, a line it must not print, mode
    local status=$1 line=$2 never=$3 mode=$4 output got
    output=$("$runner" --build-dir "$build" "$loader_segv" "$mode" --gtest_filter=Stand.In </dev/null 2>&1)
    got=$?
    echo "$output"
    [ "$got" = "$status" ] || fail "the loader's crash ($mode) ended with status $got, not $status"
    grep -Fq -- "$line" <<<"$output" || fail "the loader's crash ($mode) did not say: $line"
    ! grep -Fq -- "$never" <<<"$output" || fail "the loader's crash ($mode) said: $never"
}
excused="then Wine's 32-bit loader crashed (SIGSEGV) while the process ended"
failed="Wine's loader crashed (SIGSEGV) running"
if [ "$(cat "$build/bin/wine-arch" 2>/dev/null)" = win32 ]; then
    check_segv 0 "$excused" "$failed" passed
else
    check_segv 139 "$failed" "$excused" passed # the 64-bit loader was never seen crashing so
fi
check_segv 139 "$failed" "$excused" failed
check_segv 139 "$failed" "$excused" early
check_segv 5 "ended with status 5 after" "SIGSEGV" fault

[ "$failures" = 0 ] && echo "check_runner: all verdicts and reports as they must be"
exit "$((failures != 0))"
