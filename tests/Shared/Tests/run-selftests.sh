#!/usr/bin/env bash
# The plug-in's built-in self-tests as continuous integration runs them: the Standalone on a
# virtual display with "--enable-tests --test-only" and CI=true, in a home folder of its own.
# Passes only when the program exits 0 and its log ends this run with the passing verdict;
# exit status 3 (a failed check) and every other status fail.
set -u
app="$1"
log="$(dirname "$app")/test-results.log"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
rm -f "$log"

HOME="$home" XDG_CONFIG_HOME="$home/.config" CI=true JACK_NO_START_SERVER=1 \
    timeout 900 xvfb-run -a "$app" --enable-tests --test-only >"$home/out.txt" 2>&1
status=$?

# The file logger ends its lines with CR LF.
tr -d '\r' <"$log" 2>/dev/null | grep -v " : Test [0-9]* passed$" | tail -n 60
if [ "$status" -eq 3 ]; then
    echo "self-tests: $(tr -d '\r' <"$log" 2>/dev/null | grep -Ec " : !!! Test [0-9]+ failed") checks failed"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "self-tests: the Standalone exited with status $status"
    exit 1
fi
if ! tr -d '\r' <"$log" | grep -Eq " : Full TestSuite Passed with [0-9]+ tests$"; then
    echo "self-tests: no passing verdict in $log"
    exit 1
fi
