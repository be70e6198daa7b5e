#!/usr/bin/env bash
# One hosted instance's state restored into another, VST3 or LV2, in a scratch HOME.
#   state-roundtrip.sh HOST_BINARY ARTEFACTS_DIR vst3|lv2
set -euo pipefail
host=$1
artefacts=$2
format=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config
mkdir -p "$XDG_CONFIG_HOME"
case $format in
    vst3) exec "$host" state vst3 "$artefacts/VST3/Brevina.vst3" ;;
    lv2)
        mkdir -p "$HOME/.lv2"
        cp -r "$artefacts/LV2/Brevina.lv2" "$HOME/.lv2/"
        exec "$host" state lv2 urn:zelk:brevina
        ;;
esac
