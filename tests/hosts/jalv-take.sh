#!/usr/bin/env bash
# Plays the LV2 bundle in jalv on JACK's dummy driver (48 kHz, 512 frames): jack_midiseq
# loops note 40 (held 1 s of every 2 s), jack_rec records both outputs for 4 s.
#     jalv-take.sh PATH/TO/Brevina.lv2 OUT.wav
set -euo pipefail
bundle=$1
out=$2
home=$(mktemp -d)
# A server name of this build (stable, so JACK reuses its registry slot; apart from other builds).
server="brevina-jalv-$(printf %s "$bundle" | md5sum | cut -c1-8)"
pids=()
. "$(dirname "$0")/../standalone/standalone-common.sh"
cleanup() {
    stop_processes "${pids[@]}"
    rm -rf "$home"
}
trap cleanup EXIT
unset DISPLAY
export HOME=$home LV2_PATH=$home/.lv2 JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1
mkdir -p "$home/.lv2"
cp -R "$bundle" "$home/.lv2/"

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 > "$home/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
# jalv reads commands from its input: a pipe this script holds open while it plays.
mkfifo "$home/jalv.in"
jalv -n brevina urn:zelk:brevina < "$home/jalv.in" > "$home/jalv.log" 2>&1 &
pids+=($!)
exec 4> "$home/jalv.in"
for _ in $(seq 300); do jack_lsp 2>/dev/null | grep -q '^brevina:in$' && break; sleep 0.1; done
jack_midiseq sequence 96000 0 40 48000 > "$home/seq.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do jack_lsp 2>/dev/null | grep -q '^sequence:out$' && break; sleep 0.1; done
jack_connect sequence:out brevina:in
jack_rec -f "$out" -d 4 -b 16 brevina:audio_out_1 brevina:audio_out_2 > "$home/rec.log" 2>&1
