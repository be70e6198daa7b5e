#!/bin/bash
# The Standalone started for real under Xvfb with a fresh home: the editor opens at 1024 x 605
# with the introduction, "Skip intro" and the CNTRL 1 tab are clicked, 8 opens the library;
# the window's editor area is compared with the committed library picture, then Alt+F4 quits
# and the program must end with status 0.
#   standalone_gui_test.sh <Standalone binary> <reference png> <work folder>
set -u
app="$1"
reference="$2"
work="$3"
# Mean absolute difference allowed, as a fraction of full scale.
limit="0.02"

. "$(dirname "$0")/standalone-common.sh"
fresh_home "$work"

start_app "$app" "$work/app.log"
cleanup() { kill "$app_pid" 2> /dev/null; }
trap cleanup EXIT

find_editor "$work/app.log" || exit 1
[ "$WIDTH" -ge 1024 ] && [ "$HEIGHT" -ge 605 ] || { echo "window smaller than the editor"; exit 1; }

click 419 515 # Skip intro
click 153 16  # CNTRL 1
xdotool mousemove $(( ex + 700 )) $(( ey + 400 ))
press 8

editor_matches "$work/shot.png" "$reference" "$work/diff.png" || exit 1

quit_app
status=$?
trap - EXIT
echo "exit status $status"
[ "$status" -eq 0 ] || exit 1
# "Skip intro" was recorded: the next start opens without the introduction.
grep -rqs "welcomeShown" "$HOME/.config" || { echo "welcomeShown was not stored"; exit 1; }
