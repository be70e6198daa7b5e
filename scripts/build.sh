#!/usr/bin/env bash
# Installs what is missing, builds everything (engine, plug-in in VST3, LV2 and Standalone,
# tests, benchmarks) and installs the two plug-in bundles into ~/.vst3 and ~/.lv2.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build_dir=${BREVINA_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --parallel

# The plug-in bundles into the user's plug-in folders, replacing older copies.
artefacts="$build_dir/Source/Processor/Plugin/Brevina_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Brevina.vst3" "$HOME/.lv2/Brevina.lv2"
cp -R "$artefacts/VST3/Brevina.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Brevina.lv2" "$HOME/.lv2/"

# An offline render of the instrument, as a host would play it.
mkdir -p "$build_dir/render"
"$build_dir/tools/brevina-render" --note 36 --seconds 2 --tail 1 --rate 48000 --block 256 \
    --out "$build_dir/render/brevina-note36.wav"
