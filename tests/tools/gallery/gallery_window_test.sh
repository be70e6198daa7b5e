#!/bin/bash
# The gallery's window mode started for real under Xvfb and driven with xdotool: Escape closes
# each dialog, Return confirms a delete but not the alert, the combo lists open one at a time and
# close on a row or on their box, a press outside the CV menu released inside closes it while a
# press inside released outside does not, a click on a key reaches the tool's engine as note
# records; the window matches the tool's own headless picture loosely.
#   gallery_window_test.sh <brevina-gallery binary> <work folder>
set -u
app="$1"
work="$2"
# Mean absolute difference allowed, as a fraction of full scale.
limit="0.02"

rm -rf "$work"
mkdir -p "$work/home/.config"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
log="$work/report.txt"

env -u DISPLAY "$app" --render-window "$work/reference.png" > /dev/null 2>&1 || { echo "no headless picture"; exit 1; }

"$app" --window > "$log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2> /dev/null; }
trap cleanup EXIT

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "Brevina gallery" 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no gallery window"; cat "$log"; exit 1; }
sleep 1
xdotool windowfocus --sync "$window" 2> /dev/null || true
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}"

failures=0
fail() { echo "FAIL: $*"; failures=$(( failures + 1 )); }
# Waits up to two seconds for a report line to appear (counting from line $2 of the report).
seen() {
    for _ in $(seq 1 20); do
        tail -n +"$2" "$log" | grep -qx -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
mark() { echo $(( $(wc -l < "$log") + 1 )); }
click() {
    xdotool mousemove $(( X + $1 )) $(( Y + $2 ))
    sleep 0.1
    xdotool click 1
    sleep 0.3
}
key() {
    xdotool key "$1"
    sleep 0.3
}
button() { click $(( 90 + 172 * $1 )) 30; }

# The picture first, with nothing open.
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/shot.png" || exit 1
difference=$(compare -metric MAE "$work/shot.png" "$work/reference.png" "$work/diff.png" 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
echo "mean difference $difference (limit $limit)"
awk -v d="$difference" -v l="$limit" 'BEGIN { exit !(d < l) }' || fail "the window differs from its headless picture"

# Escape closes each dialog.
i=0
for name in new-tag save-as overwrite delete rename alert midi-cc; do
    m=$(mark)
    button $i
    seen "$name shown" "$m" || fail "$name did not show"
    key Escape
    seen "$name hidden" "$m" || fail "Escape did not close $name"
    i=$(( i + 1 ))
done

# Return confirms a delete.
m=$(mark)
button 3
seen "delete shown" "$m" || fail "delete did not show"
key Return
seen "delete confirmed" "$m" || fail "Return did not confirm the delete"
seen "delete hidden" "$m" || fail "the confirmed delete stayed open"

# Return does not close the alert; Escape does.
m=$(mark)
button 5
seen "alert shown" "$m" || fail "alert did not show"
key Return
sleep 0.5
tail -n +"$m" "$log" | grep -qx "alert hidden" && fail "Return closed the alert"
key Escape
seen "alert hidden" "$m" || fail "Escape did not close the alert"

# The combo lists: one open at a time; a row click selects and closes; the box closes its list.
m=$(mark)
click 140 82
seen "combo-a-list shown" "$m" || fail "the first combo list did not open"
click 420 82
seen "combo-a-list hidden" "$m" || fail "opening the second list left the first open"
seen "combo-b-list shown" "$m" || fail "the second combo list did not open"
click 420 158 # the second row, "Saw"
seen "combo-b selected 2" "$m" || fail "a row click did not select"
seen "combo-b-list hidden" "$m" || fail "a row click did not close the list"
m=$(mark)
click 140 82
seen "combo-a-list shown" "$m" || fail "the first combo list did not open again"
click 140 82
seen "combo-a-list hidden" "$m" || fail "a click on the box did not close its list"

# The CV menu: pressed outside and released inside closes it...
m=$(mark)
button 7
seen "cv-menu shown" "$m" || fail "the CV menu did not show"
xdotool mousemove $(( X + 500 )) $(( Y + 300 )) mousedown 1
sleep 0.2
xdotool mousemove $(( X + 1100 )) $(( Y + 150 )) mouseup 1
seen "cv-menu hidden" "$m" || fail "a press outside released inside left the CV menu open"
# ...pressed inside and released outside leaves it open.
m=$(mark)
button 7
seen "cv-menu shown" "$m" || fail "the CV menu did not show again"
xdotool mousemove $(( X + 1100 )) $(( Y + 150 )) mousedown 1
sleep 0.2
xdotool mousemove $(( X + 500 )) $(( Y + 300 )) mouseup 1
sleep 0.6
tail -n +"$m" "$log" | grep -qx "cv-menu hidden" && fail "a press inside released outside closed the CV menu"

# A click on the first key reaches the engine: the press's records in order.
m=$(mark)
click 60 700
sleep 0.5
records=$(tail -n +"$m" "$log" | grep "^record " | awk '{ print $2 }' | tr '\n' ' ')
echo "records: $records"
case " $records" in
    *" -131 -133 -130 -144 "*) ;;
    *) fail "the key press did not give -131 -133 -130 -144 in order" ;;
esac

kill -0 "$pid" 2> /dev/null || fail "the gallery ended early"
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
trap - EXIT
if [ "$failures" -ne 0 ]; then
    echo "--- report"
    cat "$log"
    exit 1
fi
echo "gallery window: all checks passed"
