#!/bin/bash
# The side panels in the Standalone under Xvfb with a fresh home: "Skip intro", 9 enters the
# modulation select mode, a click on the synth-1 cutoff knob selects it, a click ticks "LFO 1",
# the quick-help button opens quick help and a press on the cutoff knob shows its caption;
# the editor is compared loosely with the committed quick-help picture, Alt+F4 quits with
# status 0 and the saved state holds the route, with JACK or without.
#   standalone_sidepanels_test.sh <Standalone binary> <reference png> <work folder>
set -u
app="$1"
reference="$2"
work="$3"
# Mean absolute difference allowed: the route's ring and the knob's value differ from the picture.
limit="0.05"

. "$(dirname "$0")/standalone-common.sh"
fresh_home "$work"

# JACK on its dummy driver when a server can start; without one (JACK has few registry slots on
# a shared machine) the Standalone runs its engine on a silent device, which applies route
# commands all the same.
start_jack sp "$app" "$work/jackd.log"
jack=$jack_pid
if ! jack_lsp > /dev/null 2>&1; then
    echo "no JACK server could start, the silent device plays: $(grep -m1 -i "too many\|failed" "$work/jackd.log")"
    rm -f "$HOME/.config/Brevina.settings"
fi

start_app "$app" "$work/app.log"
pid=$app_pid
cleanup() { kill "$pid" 2> /dev/null; kill "$jack" 2> /dev/null; }
trap cleanup EXIT

find_editor "$work/app.log" || exit 1

click 419 515 # Skip intro
xdotool mousemove $(( ex + 700 )) $(( ey + 560 ))
press 9 # modulation select mode
click 698 195 # the low-pass cutoff knob beside the source selector
click 14 410  # the tick box of "LFO 1" (Controllers 1)
click 955 16  # quick help
click 510 190 # a press on the cutoff knob, now left of the quick help

editor_matches "$work/shot.png" "$reference" "$work/diff.png" || exit 1

quit_app
status=$?
kill "$jack" 2> /dev/null
wait "$jack" 2> /dev/null
trap - EXIT
echo "exit status $status"
[ "$status" -eq 0 ] || exit 1

# The saved plug-in state (the framework's base64 of the chunk) holds a route in "activeMods".
settings=$(grep -rl "filterState" "$HOME/.config" 2> /dev/null | head -n 1)
[ -n "$settings" ] || { echo "no saved plug-in state"; exit 1; }
saved_state "$settings" "$work/state.bin" || { echo "no filterState value"; exit 1; }
python3 - "$work/state.bin" << 'EOF' || exit 1
import re, sys
data = open(sys.argv[1], "rb").read()
found = re.search(rb'activeMods="([0-9a-fA-F]*)"', data)
routes = found.group(1).decode().lower() if found else ""
# 16-byte records: source row 7 (layer 1's LFO 1) to destination column 8 (layer 1's cutoff).
chunks = [routes[i:i + 32] for i in range(0, len(routes) - 31, 32)]
if not any(c.startswith("07000800") for c in chunks):
    print("the saved state holds no LFO 1 to cutoff route:", routes[:96]); sys.exit(1)
print("route found in", len(chunks), "routes")
EOF
