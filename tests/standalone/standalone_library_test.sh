#!/bin/bash
# The library in the Standalone under Xvfb with a fresh home: 8 opens it, "acid" is typed into
# its search field and the first row is clicked. The preset bar must then read as in the
# reference picture (the preset "Acid Bass 1"), and Ctrl+Z must bring back the preset bar of
# before the click. Compared loosely, as mean differences of the preset bar's crop.
#   standalone_library_test.sh <Standalone binary> <reference png> <work folder> [--write-reference]
set -u
app="$1"
reference="$2"
work="$3"
write="${4:-}"
limit="0.02"

. "$(dirname "$0")/standalone-common.sh"
fresh_home "$work"

start_app "$app" "$work/app.log"
cleanup() { kill "$app_pid" 2> /dev/null; }
trap cleanup EXIT

find_editor "$work/app.log" || exit 1
# The preset bar of the top bar, in window units of the 1024 x 605 editor.
bar="240x24+$(( ex + 392 ))+$(( ey + 4 ))"
shot() { import -window root -crop "$bar" +repage "$work/$1.png" || exit 1; }
differs() { mean_difference "$work/$1.png" "$2" "$work/diff-$1.png"; }
# shot_near NAME REFERENCE: takes the bar again until it is within $limit of REFERENCE (while
# the window still repaints); the last take stays in NAME.
shot_near() {
    local end=$(( SECONDS + wait_limit ))
    while :; do
        shot "$1"
        below "$(differs "$1" "$2")" "$limit" && return 0
        [ "$SECONDS" -lt "$end" ] || return 0
        sleep 0.1
    done
}

click 419 515 # Skip intro
xdotool mousemove $(( ex + 700 )) $(( ey + 400 ))
press 8
shot before
click 537 71  # the search field
editor_capture "$work/untyped.png"
xdotool type --delay 80 "acid"
settle "$work/untyped.png" # the list follows the typing...
settle                     # ...to its last letter
click 277 152 # the first row: "Acid Bass 1"
if [ "$write" = "--write-reference" ]; then
    shot loaded
    cp "$work/loaded.png" "$reference"
fi
shot_near loaded "$reference"
d=$(differs loaded "$reference")
echo "after the click: mean difference $d from $reference (limit $limit)"
below "$d" "$limit" || { echo "the preset bar does not show the loaded preset"; exit 1; }
d=$(differs loaded "$work/before.png")
echo "after the click: mean difference $d from before"
below "$d" "$limit" && { echo "the click loaded nothing"; exit 1; }

press ctrl+z
shot_near undone "$work/before.png"
d=$(differs undone "$work/before.png")
echo "after undo: mean difference $d from before (limit $limit)"
below "$d" "$limit" || { echo "undo did not bring back the previous preset"; exit 1; }

quit_app
status=$?
trap - EXIT
echo "exit status $status"
[ "$status" -eq 0 ]
