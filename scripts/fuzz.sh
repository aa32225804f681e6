#!/usr/bin/env bash
# Builds the fuzzers with clang (the code under test instrumented too) and runs each for RUNS inputs
# (default 100000; CI uses fewer) in JOBS parallel processes (default 1), for at most SECONDS each when
# given (a corpus can grow slow inputs: the player waits up to 2 s a frame for a clip that stalls). Each target starts from the
# minimized corpus of fuzz/corpus.tar.xz (one archive, so a merge is one file in a diff, not hundreds),
# the named seeds of fuzz/seeds/<target>, the files fuzz/MakeSeeds.cpp writes and the test data
# (tests/data/nrbf, the clips of tests/data). Everything is unpacked into build/fuzz/corpus, where new
# inputs go too.
# Targets: nrbf (the record-stream decoder), videos (the video file's direct reader against it), prefs,
# mp4 (the video player on a clip of any bytes), leaderboard (the leaderboard server's request parsers and
# its command line, the admin actions' included).
#   scripts/fuzz.sh [RUNS [JOBS [SECONDS]]]
#   scripts/fuzz.sh merge    folds what build/fuzz/corpus found into fuzz/corpus.tar.xz, minimized
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target plinkora_fuzz_nrbf plinkora_fuzz_videos plinkora_fuzz_prefs plinkora_fuzz_mp4 \
  plinkora_fuzz_leaderboard plinkora_fuzz_seeds
work="build/fuzz/corpus"
archive="fuzz/corpus.tar.xz"
targets=(nrbf videos prefs mp4 leaderboard)

if [ "${1:-}" = "merge" ]; then
  kept="build/fuzz/kept"
  rm -rf "$kept"
  mkdir -p "$kept"
  tar -xJf "$archive" -C "$kept"
  for target in "${targets[@]}"; do
    if [ ! -d "$work/$target" ]; then
      echo "nothing to merge for $target: run scripts/fuzz.sh first" >&2
      exit 1
    fi
    mkdir -p "$kept/$target"
    # What is kept already counts first; new inputs stay only for edges it lacks (hit counts ignored).
    build/fuzz/plinkora_fuzz_$target -merge=1 -use_counters=0 -max_len=65536 "$kept/$target" "$work/$target" 2>&1 |
      grep -E "MERGE-OUTER: [0-9]+ new files" || true
    echo "$target: $(ls "$kept/$target" | wc -l) files kept"
  done
  # The same files make the same bytes: sorted names, no owners, times or umask in the archive.
  tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner --mode=a=rX,u+w --format=gnu \
    -C "$kept" -cf - "${targets[@]}" | xz -9 --threads=1 >"$archive.new"
  mv "$archive.new" "$archive"
  rm -rf "$kept"
  echo "$archive: $(du -h "$archive" | cut -f1)"
  exit 0
fi

runs="${1:-100000}"
jobs="${2:-1}"
seconds="${3:-0}"
mkdir -p "$work"
tar -xJf "$archive" -C "$work"
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp "fuzz/seeds/$target"/* "$work/$target/"
done
cp tests/data/nrbf/*.bin "$work/nrbf/"
cp tests/data/*.mp4 "$work/mp4/"
build/fuzz/plinkora_fuzz_seeds "$work/nrbf" "$work/prefs"
# The video file's reader also starts from every input of the decoder's.
cp "$work/nrbf"/* "$work/videos/"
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
  (cd "$logs" && "../plinkora_fuzz_$target" "${parallel[@]}" -runs="$runs" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$PWD/../$target-" "../corpus/$target" >run.log 2>&1) || status=$?
  [ "$jobs" -gt 1 ] || cp "$logs/run.log" "$logs/fuzz-0.log"
  grep -hE "^Done|stat::number_of_executed_units|INITED|ERROR|SUMMARY" "$logs"/fuzz-*.log || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$logs"/fuzz-*.log
    exit "$status"
  fi
done
