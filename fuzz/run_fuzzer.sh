#!/usr/bin/env bash
# run_fuzzer.sh TARGET CORPUS SECONDS CRASHES
# Fuzzes TARGET for SECONDS on a temporary copy of CORPUS, so the corpus in
# the repository only changes by hand. A crash fails the run and leaves its
# input in CRASHES; copied into CORPUS it becomes a regression test.
set -uo pipefail
target=$1 corpus=$2 seconds=$3 crashes=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$corpus/." "$work/"
mkdir -p "$crashes"
name=$(basename "$target")
"$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$crashes/$name-" "$work" >"$work.log" 2>&1
status=$?
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+.*DONE' "$work.log"
echo "corpus: $(ls "$corpus" | wc -l) seed inputs, $(ls "$work" | wc -l) after the run"
if [ "$status" != 0 ]; then
  tail -60 "$work.log"
  echo "FAILED: the input is in $crashes; copy it into $corpus to keep it as a regression test"
fi
rm -f "$work.log"
exit "$status"
