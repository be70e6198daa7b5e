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

# Every wait is for a state of the window, bounded only so that a broken build cannot hang the
# run: a loaded machine takes longer, never fails.
wait_limit=60
failures=0
fail() { echo "FAIL: $*"; failures=$(( failures + 1 )); }
# seen LINE FROM: waits for a report line (counting from line FROM of the report).
seen() {
    local end=$(( SECONDS + wait_limit ))
    while [ "$SECONDS" -lt "$end" ]; do
        tail -n +"$2" "$log" | grep -qx -- "$1" && return 0
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.05
    done
    tail -n +"$2" "$log" | grep -qx -- "$1"
}
mark() { echo $(( $(wc -l < "$log") + 1 )); }

# Mapped and shown: the window exists, is viewable, and has painted itself on screen.
window=""
end=$(( SECONDS + wait_limit ))
while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ]; do
    window=$(xdotool search --onlyvisible --name "Brevina gallery" 2> /dev/null | head -n 1)
    [ -n "$window" ] || sleep 0.05
done
[ -n "$window" ] || { echo "no gallery window"; cat "$log"; exit 1; }
seen "window painted" 1 || { echo "the window never painted"; cat "$log"; exit 1; }
# Focused: keys go to it from here on.
xdotool windowfocus "$window" 2> /dev/null
seen "window focused" 1 || { echo "the window never took the focus"; cat "$log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}"

# X delivers input in order, so the pointer's arrival on a button, once reported, says that
# everything sent before it has been handled (for checks that something did not happen).
settled() {
    local m
    m=$(mark)
    xdotool mousemove $(( X + 5 )) $(( Y + 495 ))
    xdotool mousemove $(( X + 1294 )) $(( Y + 30 ))
    seen "CV Menu hovered" "$m" || fail "the window stopped answering"
}
click() {
    xdotool mousemove $(( X + $1 )) $(( Y + $2 )) click 1
}
key() { xdotool key "$1"; }
button() { click $(( 90 + 172 * $1 )) 30; }

# The picture first, with nothing open: taken again until it matches while the window settles.
end=$(( SECONDS + wait_limit ))
while :; do
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/shot.png" || exit 1
    difference=$(compare -metric MAE "$work/shot.png" "$work/reference.png" "$work/diff.png" 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
    awk -v d="$difference" -v l="$limit" 'BEGIN { exit !(d < l) }' && break
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.2
done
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
settled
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
xdotool mousemove $(( X + 1100 )) $(( Y + 150 )) mouseup 1
seen "cv-menu hidden" "$m" || fail "a press outside released inside left the CV menu open"
# ...pressed inside and released outside leaves it open.
m=$(mark)
button 7
seen "cv-menu shown" "$m" || fail "the CV menu did not show again"
xdotool mousemove $(( X + 1100 )) $(( Y + 150 )) mousedown 1
xdotool mousemove $(( X + 500 )) $(( Y + 300 )) mouseup 1
settled
tail -n +"$m" "$log" | grep -qx "cv-menu hidden" && fail "a press inside released outside closed the CV menu"

# A click on the first key reaches the engine: the press's records in order.
m=$(mark)
click 60 700
records=""
end=$(( SECONDS + wait_limit ))
until case " $records" in *" -131 -133 -130 -144 "*) true ;; *) false ;; esac || [ "$SECONDS" -ge "$end" ]; do
    sleep 0.05
    records=$(tail -n +"$m" "$log" | grep "^record " | awk '{ print $2 }' | tr '\n' ' ')
done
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
