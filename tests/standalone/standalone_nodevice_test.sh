#!/bin/bash
# The Standalone under Xvfb with no audio device at all (no JACK server, no ALSA card): the
# notice bar above the editor says so; clicking the M button, the low-pass cutoff knob and the
# "LFO 1" tick shows the tick, the route's ring and the Mod Summary row, since the processor
# still runs; a corner drag to the screen's corner stops at the screen. With "small-screen"
# (on a display smaller than the default window) it checks only that the window opens inside
# the screen. Every step waits for what the window shows, never for a fixed time.
#   standalone_nodevice_test.sh <Standalone binary> <work folder> [small-screen]
set -u
app="$1"
work="$2"
mode="${3:-}"

. "$(dirname "$0")/standalone-common.sh"
fresh_home "$work"
export JACK_NO_START_SERVER=1
unset JACK_DEFAULT_SERVER

start_app "$app" "$work/app.log"
cleanup() { kill "$app_pid" 2> /dev/null; }
trap cleanup EXIT

if [ "$mode" = small-screen ]; then
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "Brevina" 2> /dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no Brevina window"; cat "$work/app.log"; exit 1; }
    read -r sw sh <<< "$(xdotool getdisplaygeometry)"
    inside=0
    for _ in $(seq 100); do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $(( X + WIDTH )) -le "$sw" ] && [ $(( Y + HEIGHT )) -le "$sh" ] && { inside=1; break; }
        sleep 0.2
    done
    import -window root "$work/small-screen.png"
    echo "window ${WIDTH}x${HEIGHT} at $X,$Y on ${sw}x${sh}"
    [ "$inside" = 1 ] || { echo "the window opened beyond the screen"; exit 1; }
    quit_app
    status=$?
    trap - EXIT
    echo "exit status $status"
    [ "$status" -eq 0 ] || exit 1
    exit 0
fi

find_editor "$work/app.log" || exit 1

# region X Y W H OUT: a part of the editor's area, saved to OUT.
region() { import -window root -crop "${3}x${4}+$(( ex + $1 ))+$(( ey + $2 ))" +repage "$5"; }
# changes X Y W H BEFORE: waits (up to 20 s) until the region differs from BEFORE by more than
# 2 % of full scale; fails otherwise.
changes() {
    local d
    for _ in $(seq 100); do
        region "$1" "$2" "$3" "$4" "$work/now.png"
        d=$(mean_difference "$work/now.png" "$5" "$work/diff.png")
        below "$d" 0.02 || { echo "changed by $d"; return 0; }
        sleep 0.2
    done
    echo "no change in ${3}x${4}+$1+$2 (last difference $d)"
    return 1
}
# blue_share FILE: the share of clearly blue pixels (the route colour), in 1/10000.
blue_share() { convert "$1" -fx 'b - r > 0.25 && b - g > 0.1 ? 1 : 0' -format '%[fx:int(mean*10000)]' info:; }
# mean_colour FILE: the mean colour of an image as "R G B" from 0 to 255.
mean_colour() { convert "$1" -scale '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }

# The notice: the 30 px bar between the title bar and the editor, light yellow with dark text.
bar=""
for _ in $(seq 100); do
    region 40 -24 500 18 "$work/notice.png"
    bar=$(mean_colour "$work/notice.png")
    read -r r g b <<< "$bar"
    [ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 120 ] && [ "$b" -lt 225 ] && break
    bar=""
    sleep 0.2
done
[ -n "$bar" ] || { echo "no notice bar above the editor (mean colour $(mean_colour "$work/notice.png"))"; exit 1; }
echo "notice bar, mean colour $bar"

# Skip the introduction: the welcome panel's area changes.
region 300 60 420 480 "$work/intro.png"
click 419 515
changes 300 60 420 480 "$work/intro.png" || exit 1

# The M button opens the modulation select panel on the left.
region 0 40 170 400 "$work/left.png"
click 25 16
changes 0 40 170 400 "$work/left.png" || exit 1
# The low-pass cutoff knob: the panel lists its sources.
region 0 40 170 400 "$work/left.png"
click 698 195
changes 0 40 170 400 "$work/left.png" || exit 1
# Tick "LFO 1": the tick and the ring appear only once the audio thread has applied the route.
region 4 400 20 20 "$work/tick.png"
region 660 150 80 80 "$work/knob.png"
click 14 410
changes 4 400 20 20 "$work/tick.png" || { echo "the LFO 1 tick stays empty"; exit 1; }
ring=0
for _ in $(seq 100); do
    region 660 150 80 80 "$work/knob-now.png"
    blue=$(blue_share "$work/knob-now.png")
    [ "$blue" -gt 100 ] && { ring=1; break; }
    sleep 0.2
done
[ "$(blue_share "$work/knob.png")" -lt 20 ] || { echo "the knob was blue before the route"; exit 1; }
[ "$ring" = 1 ] || { echo "no ring on the cutoff knob (blue share ${blue}/10000)"; exit 1; }
echo "ring on the cutoff knob (blue share ${blue}/10000)"
import -window root "$work/routed.png"

# The Mod Summary (the right-hand M) lists the route under the cutoff.
region 848 112 176 50 "$work/summary-empty.png"
click 998 16
# The panel first shows empty, then its row: wait for the row's text in the row's band.
row=0
for _ in $(seq 100); do
    region 848 112 176 50 "$work/summary.png"
    # Light text pixels in the band of the first rows.
    light=$(convert "$work/summary.png" -colorspace Gray -threshold 60% -format '%[fx:int(mean*10000)]' info:)
    [ "$light" -gt 150 ] && { row=1; break; }
    sleep 0.2
done
import -window root "$work/summary-full.png"
[ "$row" = 1 ] || { echo "the Mod Summary shows no row (light share ${light}/10000)"; exit 1; }
echo "Mod Summary row shown (light share ${light}/10000)"

# A corner drag to the screen's bottom-right corner stops at the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r sw sh <<< "$(xdotool getdisplaygeometry)"
before="${WIDTH}x${HEIGHT}"
xdotool mousemove $(( X + WIDTH - 2 )) $(( Y + HEIGHT - 2 )) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(( X + WIDTH - 2 + step * (sw - X - WIDTH) / 8 )) $(( Y + HEIGHT - 2 + step * (sh - Y - HEIGHT) / 8 ))
    sleep 0.05
done
xdotool mousemove $(( sw - 1 )) $(( sh - 1 ))
xdotool mouseup 1
for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" != "$before" ] && break
    sleep 0.2
done
echo "dragged from $before to ${WIDTH}x${HEIGHT} at $X,$Y on ${sw}x${sh}"
[ "${WIDTH}x${HEIGHT}" != "$before" ] || { echo "the corner drag did not resize the window"; exit 1; }
# Let the window settle into its final size, then check it against the screen.
last=""
for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}+$X+$Y" = "$last" ] && break
    last="${WIDTH}x${HEIGHT}+$X+$Y"
    sleep 0.2
done
import -window root "$work/dragged.png"
if [ $(( X + WIDTH )) -gt "$sw" ] || [ $(( Y + HEIGHT )) -gt "$sh" ]; then
    echo "the window grew beyond the screen: ${WIDTH}x${HEIGHT} at $X,$Y on ${sw}x${sh}"
    exit 1
fi

quit_app
status=$?
trap - EXIT
echo "exit status $status"
[ "$status" -eq 0 ] || exit 1
