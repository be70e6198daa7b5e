#!/usr/bin/env bash
# pluginval at strictness 10 on the built plug-in, in a scratch HOME.
#   pluginval.sh vst3|lv2 ARTEFACTS_DIR [headless|gui]
# The validator is $PLUGINVAL, or built from ../shared/tools/pluginval beside the repository
# (or beside its main work tree, for a linked one) when that folder exists (as in CI); without
# either the test is skipped (exit 77).
set -euo pipefail
format=$1
artefacts=$2
mode=${3:-headless}
repo=$(cd "$(dirname "$0")/../.." && pwd)

bin=${PLUGINVAL:-}
# A linked work tree of the repository sits elsewhere: its main tree's neighbour counts too.
tools=""
main=$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
for candidate in "$repo/../shared/tools/pluginval" "${main:+$(dirname "$main")/../shared/tools/pluginval}"; do
    if [ -n "$candidate" ] && [ -x "$candidate/build.sh" ]; then
        tools=$candidate
        break
    fi
done
if [ -z "$bin" ] && [ -n "$tools" ]; then
    # The four pluginval tests start together: one builds, the others wait for it.
    build_dir=${PLUGINVAL_BUILD_DIR:-/tmp/pluginval-build}
    bin=$(flock "$build_dir.lock" "$tools/build.sh" "$build_dir" | tail -1)
fi
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
    echo "SKIPPED: no pluginval binary (set PLUGINVAL=path, or provide ../shared/tools/pluginval)"
    exit 77
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config
mkdir -p "$XDG_CONFIG_HOME"

case $format in
    vst3) target=$artefacts/VST3/Brevina.vst3 ;;
    lv2)
        mkdir -p "$HOME/.lv2"
        cp -r "$artefacts/LV2/Brevina.lv2" "$HOME/.lv2/"
        target=urn:zelk:brevina
        ;;
    *) echo "unknown format $format" >&2; exit 2 ;;
esac

args=(--strictness-level 10 --timeout-ms 600000 --validate "$target")
if [ "$mode" = gui ]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "SKIPPED: no xvfb-run for the editor tests"
        exit 77
    fi
    # xvfb-run -a picks its display number racily when other X servers start at the same
    # time: a run whose server failed is tried once more.
    if xvfb-run -a -s "-screen 0 1280x800x24" "$bin" "${args[@]}"; then
        exit 0
    fi
    echo "pluginval under Xvfb failed; trying once more on a fresh server"
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$bin" "${args[@]}"
fi
exec "$bin" --skip-gui-tests "${args[@]}"
