#!/usr/bin/env bash
# Runs every test: installs and builds first where needed.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh

build_dir=${BREVINA_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
