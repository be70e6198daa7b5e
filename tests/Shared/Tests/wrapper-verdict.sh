#!/usr/bin/env bash
# run-selftests.sh against stand-in programs: it passes only a clean run, and fails every run
# that exits 3, whichever checks failed in it.
set -u
wrapper="$(dirname "$0")/run-selftests.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A stand-in that writes the log as the file logger does (CR LF) and exits with $2.
standIn() {
    local name="$1" status="$2" verdict="$3" failure="$4"
    mkdir -p "$work/$name"
    cat >"$work/$name/app" <<APP
#!/usr/bin/env bash
log="\$(dirname "\$0")/test-results.log"
{
    [ -n "$failure" ] && printf '%s\r\n' "2:52:43am : !!! Test 52 failed: $failure"
    printf '%s\r\n' "2:52:48am : $verdict"
} >"\$log"
exit $status
APP
    chmod +x "$work/$name/app"
    echo "$work/$name/app"
}

failures=0
expect() {
    local want="$1" label="$2" app="$3"
    bash "$wrapper" "$app" >"$work/out.txt" 2>&1
    local got=$?
    if { [ "$want" = pass ] && [ "$got" -ne 0 ]; } || { [ "$want" = fail ] && [ "$got" -eq 0 ]; }; then
        echo "FAIL: $label: the wrapper exited $got"
        cat "$work/out.txt"
        failures=$((failures + 1))
    else
        echo "ok: $label (exit $got)"
    fi
}

expect pass "a clean run" "$(standIn clean 0 "Full TestSuite Passed with 35807 tests" "")"
expect fail "a silence after the release failed" \
    "$(standIn release 3 "!!! TestSuite Failures !!! : 1 failed out of 35807" \
        "Synthsynth1 note off - RMS Left Level should be silent, instead was 0.000016")"
expect fail "a duophonic note-off failed" \
    "$(standIn duophonic 3 "!!! TestSuite Failures !!! : 1 failed out of 35807" \
        "Duophonic note 2 off - RMS Right Level should be silent, instead was 0.000017")"
expect fail "exit 0 without the passing verdict" "$(standIn noverdict 0 "Starting tests in: JuceUtilsTests" "")"
expect fail "a crash" "$(standIn crash 139 "Full TestSuite Passed with 35807 tests" "")"
[ "$failures" -eq 0 ]
