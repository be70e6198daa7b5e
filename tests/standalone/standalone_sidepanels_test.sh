#!/bin/bash
# The side panels in the Standalone under Xvfb with a fresh home: "Skip intro", 9 enters the
# modulation select mode, a click on the synth-1 cutoff knob selects it, a click ticks "LFO 1",
# the quick-help button opens quick help and a press on the cutoff knob shows its caption;
# the editor is compared loosely with the committed quick-help picture, Alt+F4 quits with
# status 0 and the saved state holds the route.
#   standalone_sidepanels_test.sh <Standalone binary> <reference png> <work folder>
set -u
app="$1"
reference="$2"
work="$3"
# Mean absolute difference allowed: the route's ring and the knob's value differ from the picture.
limit="0.05"

rm -rf "$work"
mkdir -p "$work/home/.config"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"

# Route commands reach the engine only while audio runs: JACK on its dummy driver.
# A stable name per build, so that JACK reuses its registry slot (it has only a few).
server="brevina-sp-$(printf %s "$app" | md5sum | cut -c1-8)"
export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1
cat > "$HOME/.config/Brevina.settings" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="Auto-connect ON" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
XML
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jack=$!
for _ in $(seq 300); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
have_jack=1
if ! jack_lsp > /dev/null 2>&1; then
    # JACK has few registry slots on a shared machine: go on without audio, check all but the route.
    echo "no JACK server could start: $(grep -m1 -i "too many\|failed" "$work/jackd.log")"
    have_jack=0
    rm -f "$HOME/.config/Brevina.settings"
fi

"$app" > "$work/app.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2> /dev/null; kill "$jack" 2> /dev/null; }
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
border=$(( (WIDTH - 1024) / 2 ))
ex=$(( X + border ))
ey=$(( Y + HEIGHT - 605 - border ))
echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}; editor at ${ex},${ey}"

click() {
    xdotool mousemove $(( ex + $1 )) $(( ey + $2 ))
    sleep 0.2
    xdotool click 1
    sleep 0.6
}
click 419 515 # Skip intro
xdotool mousemove $(( ex + 700 )) $(( ey + 560 ))
xdotool key --window "$window" 9 # modulation select mode
sleep 0.8
click 698 195 # the low-pass cutoff knob beside the source selector
click 14 410  # the tick box of "LFO 1" (Controllers 1)
click 955 16  # quick help
click 510 190 # a press on the cutoff knob, now left of the quick help
sleep 0.5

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
kill "$jack" 2> /dev/null
wait "$jack" 2> /dev/null
trap - EXIT
echo "exit status $status"
[ "$status" -eq 0 ] || exit 1

if [ "$have_jack" = 0 ]; then
    echo "skipped: without audio no route command is applied"
    exit 77
fi
# The saved plug-in state (the framework's base64 of the chunk) holds a route in "activeMods".
settings=$(grep -rl "filterState" "$HOME/.config" 2> /dev/null | head -n 1)
[ -n "$settings" ] || { echo "no saved plug-in state"; exit 1; }
python3 - "$settings" << 'EOF' || exit 1
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'name="filterState" val="(\d+)\.([^"]*)"', text)
if not m:
    print("no filterState value"); sys.exit(1)
size, chars = int(m.group(1)), m.group(2)
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for i, c in enumerate(chars):
    bits |= table.index(c) << (6 * i)
data = bits.to_bytes((6 * len(chars) + 7) // 8, "little")[:size]
found = re.search(rb'activeMods="([0-9a-fA-F]*)"', data)
routes = found.group(1).decode().lower() if found else ""
# 16-byte records: source row 7 (layer 1's LFO 1) to destination column 8 (layer 1's cutoff).
chunks = [routes[i:i + 32] for i in range(0, len(routes) - 31, 32)]
if not any(c.startswith("07000800") for c in chunks):
    print("the saved state holds no LFO 1 to cutoff route:", routes[:96]); sys.exit(1)
print("route found in", len(chunks), "routes")
EOF
