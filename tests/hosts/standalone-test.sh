#!/usr/bin/env bash
# The Standalone starts under Xvfb on JACK (dummy driver), shows its two outputs to JACK and
# quits cleanly when its close button is clicked. Everything lives in a temporary HOME.
#     standalone-test.sh PATH/TO/Standalone/Brevina CLOSE-WINDOW-SCRIPT
set -euo pipefail
app=$1
close=$2
home=$(mktemp -d)
pids=()
. "$(dirname "$0")/../standalone/standalone-common.sh"
cleanup() {
    stop_processes "${pids[@]}"
    rm -rf "$home"
}
trap cleanup EXIT

export HOME=$home
start_jack sa "$app" "$home/jackd.log"
pids+=("$jack_pid")

# A display number nobody uses, away from the low ones other programs may expect.
display=""
for n in $(seq 120 199); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp > "$home/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$xvfb" 2>/dev/null; then
        pids+=("$xvfb")
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no display for Xvfb"; exit 1; }
export DISPLAY=$display

start_app "$app" "$home/app.log"
ports=""
for _ in $(seq 300); do
    ports=$(jack_lsp 2>/dev/null | grep -c '^Brevina:out_' || true)
    [ "$ports" = 2 ] && break
    sleep 0.1
done
if [ "$ports" != 2 ]; then
    echo "the Standalone did not open its two JACK outputs"; kill "$app_pid"; exit 1
fi
# The close script waits for the window to be mapped and drawn. Should a click still come
# before the window has taken its place, click again until the program ends (once the window
# is gone there is nothing left to click).
quit=0
for _ in $(seq 6); do
    /usr/bin/python3 "$close" Brevina > /dev/null || true
    for _ in $(seq 50); do
        kill -0 "$app_pid" 2>/dev/null || { quit=1; break; }
        sleep 0.1
    done
    [ "$quit" = 1 ] && break
done
if [ "$quit" != 1 ]; then
    echo "the Standalone did not quit"
    # Where it hangs, for the log.
    if command -v gdb > /dev/null; then
        gdb -q -batch -p "$app_pid" -ex "thread apply all bt 20" 2>/dev/null | grep -E '^(Thread|#)' | head -120 || true
    fi
    kill "$app_pid"; exit 1
fi
wait "$app_pid"
echo "the Standalone ran on JACK and quit cleanly"
