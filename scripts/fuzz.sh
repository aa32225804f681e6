#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for RUNS inputs (default 100000; CI uses fewer).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-100000}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target plinkora_fuzz_nrbf plinkora_fuzz_prefs plinkora_fuzz_seeds
work="build/fuzz/corpus"
mkdir -p "$work/nrbf" "$work/prefs"
build/fuzz/plinkora_fuzz_seeds "$work/nrbf" "$work/prefs"
for target in nrbf prefs; do
  echo "fuzzing $target for $runs inputs"
  log="build/fuzz/$target.log"
  status=0
  build/fuzz/plinkora_fuzz_$target -runs="$runs" -max_len=4096 -print_final_stats=1 "$work/$target" >"$log" 2>&1 ||
    status=$?
  grep -E "^Done|stat::number_of_executed_units|ERROR|SUMMARY" "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    exit "$status"
  fi
done
