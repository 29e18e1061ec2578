#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a bounded time and reports its
# executions and findings. Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS_EACH]
# The corpus grows in BUILD_DIR/corpus across runs, seeded with real files;
# a finding is kept in BUILD_DIR/findings/TARGET/ (copy it to
# tests/fuzz/regressions/TARGET/ once fixed, so the test suite replays it).
set -uo pipefail
build=${1:?usage: run.sh BUILD_DIR [SECONDS_EACH]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
declare -A seeds=(
  [profile]="$root/tests/fuzz/seeds/profile $root/tests/fuzz/regressions/profile"
  [settings]="$root/settings $root/tests/fuzz/regressions/settings"
  [script]="$root/tests/e2e $root/tests/fuzz/seeds/script $root/tests/fuzz/regressions/script"
  [catalog]="$root/machines/catalog $root/tests/fuzz/regressions/catalog"
)
total_runs=0
total_findings=0
for target in profile settings script catalog; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  before=$(find "$findings" -type f | wc -l)
  existing=()
  for dir in ${seeds[$target]}; do [ -d "$dir" ] && existing+=("$dir"); done
  log="$build/fuzz-$target.log"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${existing[@]}" >"$log" 2>&1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  echo "fuzz $target: ${runs:-0} executions in ${seconds} s, $found findings (log: $log)"
  total_runs=$(( total_runs + ${runs:-0} ))
  total_findings=$(( total_findings + found ))
done
echo "fuzz: $total_runs executions, $total_findings findings"
[ "$total_findings" -eq 0 ]
