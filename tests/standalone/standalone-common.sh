# Steps the Standalone tests share; sourced, not run. The functions set plain shell variables
# (app_pid, jack_pid, jack_server, window, ex, ey) that the caller may declare local.

# fresh_home DIR: an empty home with its configuration folder under DIR, exported.
fresh_home() {
    rm -rf "$1"
    mkdir -p "$1/home/.config"
    export HOME="$1/home"
    export XDG_CONFIG_HOME="$1/home/.config"
}

# stop_processes PID...: ends the given children, the last started first, so that JACK clients
# go before their server (a client whose server is gone can hang on its way out). Each has 5 s
# to end on SIGTERM before SIGKILL.
stop_processes() {
    local pids=("$@") i p timer
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        p=${pids[i]}
        kill "$p" 2> /dev/null || continue
        ( sleep 5; kill -KILL "$p" 2> /dev/null ) > /dev/null 2>&1 &
        timer=$!
        wait "$p" 2> /dev/null || true
        kill "$timer" 2> /dev/null || true
    done
    wait 2> /dev/null || true
}

# start_jack TAG APP LOG: JACK on its dummy driver, and settings in $HOME that make the
# Standalone use it. A stable name per build and test, so that JACK reuses its registry slot
# (it has only a few).
start_jack() {
    jack_server="brevina-$1-$(printf %s "$2" | md5sum | cut -c1-8)"
    export JACK_DEFAULT_SERVER=$jack_server JACK_NO_AUDIO_RESERVATION=1
    mkdir -p "$HOME/.config"
    cat > "$HOME/.config/Brevina.settings" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="Auto-connect ON" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
XML
    jackd --no-realtime -n "$jack_server" -d dummy -r 48000 -p 512 > "$3" 2>&1 &
    jack_pid=$!
    for _ in $(seq 300); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
}

# start_app APP LOG: the Standalone in the background.
start_app() {
    "$1" > "$2" 2>&1 &
    app_pid=$!
}

# Every wait below is for a state of the window, bounded only so that a broken build cannot
# hang the run: a loaded machine takes longer, never fails.
wait_limit=60

# editor_capture FILE: the 1024 x 605 editor area as the screen shows it now.
editor_capture() {
    import -window root -crop "1024x605+${ex}+${ey}" +repage "$1" 2> /dev/null
}

# painted FILE: whether the picture has anything drawn in it (not one flat colour).
painted() {
    [ "$(convert "$1" -format '%[fx:standard_deviation>0]' info: 2> /dev/null)" = 1 ]
}

# settle [BEFORE]: waits until the editor area is painted and unchanged between two looks in
# a row, or (given the picture from before an input) until it differs from BEFORE: the window
# has handled what it was sent and repainted. Pages that animate (meters, LED rows) count as
# handled on their first change.
settle() {
    local dir end
    dir=$(mktemp -d)
    end=$(( SECONDS + wait_limit ))
    editor_capture "$dir/a.png"
    while [ "$SECONDS" -lt "$end" ]; do
        if [ -n "${1:-}" ] && ! cmp -s "$1" "$dir/a.png" && painted "$dir/a.png"; then
            rm -rf "$dir"
            return 0
        fi
        sleep 0.05
        editor_capture "$dir/b.png"
        if cmp -s "$dir/a.png" "$dir/b.png" && painted "$dir/b.png"; then
            rm -rf "$dir"
            return 0
        fi
        mv "$dir/b.png" "$dir/a.png"
    done
    rm -rf "$dir"
    return 1
}

# find_editor LOG: the Standalone's window, and the origin of the 1024 x 605 editor it frames
# (the title bar above, equal borders elsewhere), once it is mapped, at its size, and painted.
# Prints LOG when no window shows up.
find_editor() {
    window=""
    local end=$(( SECONDS + wait_limit ))
    while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ]; do
        window=$(xdotool search --onlyvisible --name "Brevina" 2> /dev/null | head -n 1)
        [ -n "$window" ] || sleep 0.05
    done
    [ -n "$window" ] || { echo "no Brevina window"; cat "$1"; return 1; }
    # The frame reaches the editor's size once the editor is in it.
    while [ "$SECONDS" -lt "$end" ]; do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$WIDTH" -ge 1024 ] && [ "$HEIGHT" -ge 605 ] && break
        sleep 0.05
    done
    local border=$(( (WIDTH - 1024) / 2 ))
    ex=$(( X + border ))
    ey=$(( Y + HEIGHT - 605 - border ))
    settle || { echo "the editor never painted"; cat "$1"; return 1; }
    echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}; editor at ${ex},${ey}"
}

# click X Y: a left click at editor coordinates, then a wait until the editor has repainted.
# ($click_pause is no longer used: the wait is for the picture, not for a time.)
click_pause=0
click() {
    local before
    before=$(mktemp --suffix=.png)
    xdotool mousemove $(( ex + $1 )) $(( ey + $2 ))
    editor_capture "$before"
    xdotool click 1
    settle "$before"
    rm -f "$before"
}

# press KEY: a key (xdotool's name) to the window, then a wait until the editor repainted.
press() {
    local before
    before=$(mktemp --suffix=.png)
    editor_capture "$before"
    xdotool key --window "$window" "$1"
    settle "$before"
    rm -f "$before"
}

# mean_difference SHOT REFERENCE DIFF: the mean absolute difference, a fraction of full scale.
mean_difference() {
    compare -metric MAE "$1" "$2" "$3" 2>&1 | sed -E 's/.*\((.*)\).*/\1/'
}

# below VALUE LIMIT
below() { awk -v d="$1" -v l="$2" 'BEGIN { exit !(d < l) }'; }

# editor_matches SHOT REFERENCE DIFF: the editor area, saved to SHOT, against REFERENCE
# within $limit, looked at again while the window is still repainting.
editor_matches() {
    local difference end=$(( SECONDS + wait_limit ))
    while :; do
        editor_capture "$1" || return 1
        difference=$(mean_difference "$1" "$2" "$3")
        below "$difference" "$limit" && break
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    echo "mean difference $difference (limit $limit)"
    below "$difference" "$limit" || { echo "the editor differs from $2"; return 1; }
}

# quit_app: Alt+F4 to the window; the Standalone's exit status. Exits the test when the
# program is still running ten seconds later.
quit_app() {
    xdotool key --window "$window" alt+F4
    for _ in $(seq 1 50); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.2
    done
    if kill -0 "$app_pid" 2> /dev/null; then
        echo "the Standalone did not quit"
        exit 1
    fi
    wait "$app_pid"
}

# saved_state SETTINGS OUT: the plug-in state the Standalone saved ("filterState", in the
# framework's own base-64 text), decoded into OUT. Fails when there is none.
saved_state() {
    python3 - "$1" "$2" << 'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'name="filterState" val="(\d+)\.([^"]*)"', text)
if not m:
    sys.exit(1)
size, chars = int(m.group(1)), m.group(2)
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for i, c in enumerate(chars):
    bits |= table.index(c) << (6 * i)
open(sys.argv[2], "wb").write(bits.to_bytes((6 * len(chars) + 7) // 8, "little")[:size])
PY
}
