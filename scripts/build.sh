#!/usr/bin/env bash
# Installs what is missing and builds everything (engine, tests, benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build_dir=${BREVINA_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --parallel

# The main job for now: an offline render of the instrument, as a host would play it.
mkdir -p "$build_dir/render"
"$build_dir/tools/brevina-render" --note 36 --seconds 2 --tail 1 --rate 48000 --block 256 \
    --out "$build_dir/render/brevina-note36.wav"
