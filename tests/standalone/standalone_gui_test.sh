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

rm -rf "$work"
mkdir -p "$work/home/.config"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"

"$app" > "$work/app.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2> /dev/null; }
trap cleanup EXIT

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "Brevina" 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no Brevina window"; cat "$work/app.log"; exit 1; }
sleep 1.5

eval "$(xdotool getwindowgeometry --shell "$window")"
# The window frames the 1024 x 605 editor: the title bar above, equal borders elsewhere.
border=$(( (WIDTH - 1024) / 2 ))
ex=$(( X + border ))
ey=$(( Y + HEIGHT - 605 - border ))
echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}; editor at ${ex},${ey}"
[ "$WIDTH" -ge 1024 ] && [ "$HEIGHT" -ge 605 ] || { echo "window smaller than the editor"; exit 1; }

click() {
    xdotool mousemove $(( ex + $1 )) $(( ey + $2 ))
    sleep 0.2
    xdotool click 1
    sleep 0.5
}
click 419 515 # Skip intro
click 153 16  # CNTRL 1
xdotool mousemove $(( ex + 700 )) $(( ey + 400 ))
xdotool key --window "$window" 8
sleep 1

import -window root -crop "1024x605+${ex}+${ey}" +repage "$work/shot.png" || exit 1
difference=$(compare -metric MAE "$work/shot.png" "$reference" "$work/diff.png" 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
echo "mean difference $difference (limit $limit)"
awk -v d="$difference" -v l="$limit" 'BEGIN { exit !(d < l) }' || { echo "the editor differs from $reference"; exit 1; }

xdotool key --window "$window" alt+F4
for _ in $(seq 1 50); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.2
done
if kill -0 "$pid" 2> /dev/null; then
    echo "the Standalone did not quit"
    exit 1
fi
wait "$pid"
status=$?
trap - EXIT
echo "exit status $status"
[ "$status" -eq 0 ] || exit 1
# "Skip intro" was recorded: the next start opens without the introduction.
grep -rqs "welcomeShown" "$HOME/.config" || { echo "welcomeShown was not stored"; exit 1; }
