#!/usr/bin/env bash
# Builds the fuzzers with clang (the code under test instrumented too) and runs each for RUNS inputs
# (default 100000; CI uses fewer) in JOBS parallel processes (default 1), starting from the corpora kept
# in fuzz/corpus, the fuzz seeds and the save files of tests/data/nrbf. New inputs go to build/fuzz/corpus.
# Targets: nrbf (the record-stream decoder), videos (the video file's direct reader against it), prefs,
# mp4 (the index reader of MP4 clips).
#   scripts/fuzz.sh [RUNS [JOBS]]
#   scripts/fuzz.sh merge    folds what build/fuzz/corpus found into fuzz/corpus, minimized
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target plinkora_fuzz_nrbf plinkora_fuzz_videos plinkora_fuzz_prefs plinkora_fuzz_mp4 \
  plinkora_fuzz_seeds
work="build/fuzz/corpus"
targets=(nrbf videos prefs mp4)

if [ "${1:-}" = "merge" ]; then
  for target in "${targets[@]}"; do
    kept="build/fuzz/kept-$target"
    rm -rf "$kept"
    mkdir -p "$kept"
    # What is kept already counts first; new inputs stay only for edges it lacks (hit counts ignored).
    cp "fuzz/corpus/$target"/* "$kept/"
    build/fuzz/plinkora_fuzz_$target -merge=1 -use_counters=0 -max_len=65536 "$kept" "$work/$target" 2>&1 |
      grep -E "MERGE-OUTER: [0-9]+ new files" || true
    rm -rf "fuzz/corpus/$target"
    mv "$kept" "fuzz/corpus/$target"
    echo "fuzz/corpus/$target: $(ls "fuzz/corpus/$target" | wc -l) files"
  done
  exit 0
fi

runs="${1:-100000}"
jobs="${2:-1}"
mkdir -p "$work/nrbf" "$work/videos" "$work/prefs" "$work/mp4"
cp fuzz/corpus/nrbf/* tests/data/nrbf/*.bin "$work/nrbf/"
cp fuzz/corpus/prefs/* "$work/prefs/"
cp fuzz/corpus/mp4/* "$work/mp4/"
build/fuzz/plinkora_fuzz_seeds "$work/nrbf" "$work/prefs"
# The video file's reader starts from its own corpus and every seed of the decoder's.
cp "$work/nrbf"/* "$work/videos/"
cp fuzz/corpus/videos/* "$work/videos/"
for target in "${targets[@]}"; do
  echo "fuzzing $target for $runs inputs in each of $jobs processes"
  logs="build/fuzz/logs-$target"
  rm -rf "$logs"
  mkdir -p "$logs"
  status=0
  parallel=()
  if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
  # The MP4 seeds are whole small clips, longer than the other targets' inputs.
  max_len=4096
  if [ "$target" = mp4 ]; then max_len=8192; fi
  (cd "$logs" && "../plinkora_fuzz_$target" "${parallel[@]}" -runs="$runs" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$PWD/../$target-" "../corpus/$target" >run.log 2>&1) || status=$?
  [ "$jobs" -gt 1 ] || cp "$logs/run.log" "$logs/fuzz-0.log"
  grep -hE "^Done|stat::number_of_executed_units|INITED|ERROR|SUMMARY" "$logs"/fuzz-*.log || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$logs"/fuzz-*.log
    exit "$status"
  fi
done
