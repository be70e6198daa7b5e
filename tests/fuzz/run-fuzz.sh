#!/bin/sh
# Runs a fuzz target briefly, the same way every time: a fixed seed and number of runs over
# the committed corpus, which stays untouched (new inputs and crash artifacts go to a
# scratch folder that is emptied first).
# usage: run-fuzz.sh FUZZER CORPUS DICTIONARY SCRATCH RUNS
set -eu
fuzzer=$1
corpus=$2
dictionary=$3
scratch=$4
runs=$5
rm -rf "$scratch"
mkdir -p "$scratch"
exec "$fuzzer" -seed=1 -runs="$runs" -max_len=256 -timeout=10 -max_total_time=120 -rss_limit_mb=2048 \
    -dict="$dictionary" -artifact_prefix="$scratch/" -print_final_stats=1 "$scratch" "$corpus"
