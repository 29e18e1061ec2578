#!/usr/bin/env bash
# The long soak split over processes: ROUNDS per machine, each machine played
# by SHARDS players of their own seeds, JOBS processes at once. Prints each
# player's figures and the totals; fails if any player's ledger is not exact.
set -u
build=${1:?build dir}
rounds=${2:?rounds per machine}
shards=${3:-1}
jobs=${4:-4}
bin="$build/tests/soak/soak_tests"
logs="$build/soak-logs"
rm -rf "$logs" && mkdir -p "$logs"
per=$(( (rounds + shards - 1) / shards ))
start=$(date +%s)
for m in Tavik Olvex Skorra Rumel; do
  for ((s = 0; s < shards; s++)); do echo "$m $s"; done
done | xargs -P "$jobs" -L 1 sh -c '
  MORVANE_SOAK_ROUNDS='"$per"' MORVANE_SOAK_SHARD=$1 "'"$bin"'" --gtest_brief=1 \
    --gtest_filter="AllMachines/Soak.*/$0" >"'"$logs"'/$0-$1.log" 2>&1
  echo "$?" >"'"$logs"'/$0-$1.rc"'
secs=$(( $(date +%s) - start ))
failed=0
for f in "$logs"/*.log; do
  grep -h '^soak ' "$f"
  [ "$(cat "${f%.log}.rc")" = 0 ] || { failed=1; echo "FAILED: $f"; grep -h 'Failure\|failed' "$f" | head -5; }
done
grep -h '^soak ' "$logs"/*.log | awk -v secs="$secs" -v procs="$(( shards * 4 ))" '
  { for (i = 1; i <= NF; i++) {
      if ($(i+1) == "rounds") rounds += $i
      if ($i == "mismatches") mism += $(i+1)
      if ($i == "decided") other += $(i+1)
      if ($i == "overlay" && $(i-1) == "an") under += $(i+1)
      if ($i == "unpaid") lostBonus += $(i+1)
      if ($i == "peak") { v = $(i+1) + 0; if (v > peak) peak = v }
    } n++ }
  END { printf "soak total: %d rounds by %d players (%d processes) in %d min %d s; ledger mismatches %d; paid other than decided %d; spins under an overlay %d; bonus games lost unpaid %d; highest peak resident memory %d KB\n", rounds, n, procs, secs / 60, secs % 60, mism, other, under, lostBonus, peak }'
exit $failed
