#!/usr/bin/env bash
# Runs every test: installs and builds first where needed. Besides the release build, two
# more build folders hold the same engine, instrument and engine-host test targets built
# with AddressSanitizer/UndefinedBehaviorSanitizer and with ThreadSanitizer (no JUCE there).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh

build_dir=${BREVINA_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
for sanitizer in address thread; do
    dir="$build_dir-${sanitizer/address/asan}"
    dir="${dir/thread/tsan}"
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVINA_SANITIZER="$sanitizer" "${launcher[@]}"
    fi
    cmake --build "$dir" --parallel
    exclude=()
    if [ "$sanitizer" = thread ]; then
        # Long single-threaded renders of the whole instrument: nothing to race with, and
        # they run in the other two folders.
        exclude=(-E '^(HostRates/(Robustness|LayerSound)|SilenceRest)\.')
    fi
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "${exclude[@]}"
done
