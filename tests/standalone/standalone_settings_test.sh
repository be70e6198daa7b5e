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

# The saved state: the settings file's "filterState" in the framework's own base-64 text.
saved_duophonic() {
    python3 - "$1" << 'PY'
import re, sys
text = open(sys.argv[1]).read()
m = re.search(r'name="filterState" val="(\d+)\.([^"]*)"', text)
if not m:
    print("none"); sys.exit(0)
size, chars = int(m.group(1)), m.group(2)
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for i, c in enumerate(chars):
    bits |= table.index(c) << (6 * i)
data = bits.to_bytes(size + 8, "little")[:size]
m = re.search(rb'duophonicEnabled="([^"]*)"', data)
print(m.group(1).decode() if m else "absent")
PY
}

run() {
    local name="$1" undo="$2" expected="$3"
    local dir="$work/$name"
    rm -rf "$dir"
    mkdir -p "$dir/home/.config"
    export HOME="$dir/home"
    export XDG_CONFIG_HOME="$dir/home/.config"
    "$app" > "$dir/app.log" 2>&1 &
    local pid=$!
    trap "kill $pid 2> /dev/null" EXIT

    local window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "Brevina" 2> /dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "$name: no Brevina window"; cat "$dir/app.log"; return 1; }
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local border=$(( (WIDTH - 1024) / 2 ))
    local ex=$(( X + border )) ey=$(( Y + HEIGHT - 605 - border ))
    click() {
        xdotool mousemove $(( ex + $1 )) $(( ey + $2 ))
        sleep 0.2
        xdotool click 1
        sleep 0.5
    }
    click 419 515 # Skip intro
    xdotool mousemove $(( ex + 300 )) $(( ey + 400 ))
    xdotool key --window "$window" 7
    sleep 1
    looks_like() {
        import -window root -crop "1024x605+${ex}+${ey}" +repage "$dir/$2.png" || return 1
        local difference
        difference=$(compare -metric MAE "$dir/$2.png" "$1" "$dir/$2-diff.png" 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
        echo "$name: $2 mean difference $difference (limit $limit)"
        awk -v d="$difference" -v l="$limit" 'BEGIN { exit !(d < l) }' || { echo "$name: $2 differs from $1"; return 1; }
    }
    looks_like "$reference" advanced || return 1

    click 846 205 # Duophonic: Enabled
    if [ "$undo" = yes ]; then
        xdotool key --window "$window" ctrl+z
        sleep 0.5
        click 955 110 # the MIDI Connection tab
        xdotool mousemove $(( ex + 300 )) $(( ey + 400 ))
        sleep 0.5
        looks_like "$midi_reference" midi-connection || return 1
    fi
    xdotool key --window "$window" alt+F4
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2> /dev/null; then
        echo "$name: the Standalone did not quit"
        return 1
    fi
    wait "$pid" || { echo "$name: exit status not 0"; return 1; }
    trap - EXIT
    local settings
    settings=$(find "$HOME/.config" -name "Brevina.settings" | head -n 1)
    [ -n "$settings" ] || { echo "$name: no saved state"; return 1; }
    local state
    state=$(saved_duophonic "$settings")
    echo "$name: saved duophonicEnabled=$state (expected $expected)"
    [ "$state" = "$expected" ]
}

run undone yes 0 || exit 1
run kept no 1 || exit 1
