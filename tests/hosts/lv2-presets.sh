#!/usr/bin/env bash
# lv2info lists the programs as presets.   lv2-presets.sh ARTEFACTS_DIR NAME...
set -euo pipefail
artefacts=$1
shift
if ! command -v lv2info >/dev/null; then
    echo "SKIPPED: no lv2info (lilv-utils)"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$artefacts/LV2/Brevina.lv2" "$scratch/"
info=$(HOME=$scratch LV2_PATH=$scratch lv2info urn:zelk:brevina)
presets=$(printf '%s\n' "$info" | sed -n '/Presets:/,/^$/p')
for name in "$@"; do
    if ! printf '%s\n' "$presets" | grep -qx "[[:space:]]*$name"; then
        echo "preset \"$name\" missing; lv2info shows:"
        printf '%s\n' "$presets"
        exit 1
    fi
done
echo "presets: $(printf '%s\n' "$presets" | tail -n +2 | xargs)"
