#!/bin/bash
# The Standalone under Xvfb with a fresh home, twice: the settings key opens the overlay on
# "Advanced" (compared loosely with the committed picture), "Duophonic" is switched on and
# the program quits; the first run presses the undo key before quitting. The state the
# Standalone saved must read duophonic off after the undo and on without it.
# The first run also opens "MIDI Connection", which in the Standalone lists the MIDI inputs
# of its device manager (none under Xvfb here), and compares it loosely too.
#   standalone_settings_test.sh <Standalone binary> <Advanced png> <work folder> <MIDI Connection png>
set -u
app="$1"
reference="$2"
work="$3"
midi_reference="$4"
limit="0.02"

. "$(dirname "$0")/standalone-common.sh"

# The saved state's duophonic switch: "none" without a saved state, "absent" without the key.
saved_duophonic() {
    saved_state "$1" "$2" || { echo "none"; return 0; }
    python3 - "$2" << 'PY'
import re, sys
m = re.search(rb'duophonicEnabled="([^"]*)"', open(sys.argv[1], "rb").read())
print(m.group(1).decode() if m else "absent")
PY
}

run() {
    local name="$1" undo="$2" expected="$3"
    local dir="$work/$name"
    fresh_home "$dir"
    local app_pid window ex ey
    start_app "$app" "$dir/app.log"
    trap "kill $app_pid 2> /dev/null" EXIT

    find_editor "$dir/app.log" || { echo "$name: no editor"; return 1; }
    click 419 515 # Skip intro
    xdotool mousemove $(( ex + 300 )) $(( ey + 400 ))
    press 7
    looks_like() {
        echo "$name: $2"
        editor_matches "$dir/$2.png" "$1" "$dir/$2-diff.png"
    }
    looks_like "$reference" advanced || return 1

    click 846 205 # Duophonic: Enabled
    if [ "$undo" = yes ]; then
        press ctrl+z
        click 955 110 # the MIDI Connection tab
        xdotool mousemove $(( ex + 300 )) $(( ey + 400 ))
        settle
        looks_like "$midi_reference" midi-connection || return 1
    fi
    quit_app || { echo "$name: exit status not 0"; return 1; }
    trap - EXIT
    local settings
    settings=$(find "$HOME/.config" -name "Brevina.settings" | head -n 1)
    [ -n "$settings" ] || { echo "$name: no saved state"; return 1; }
    local state
    state=$(saved_duophonic "$settings" "$dir/state.bin")
    echo "$name: saved duophonicEnabled=$state (expected $expected)"
    [ "$state" = "$expected" ]
}

run undone yes 0 || exit 1
run kept no 1 || exit 1
