#!/usr/bin/env bash
# Builds the fuzz targets of the data file with clang and its sanitizers in
# ./build-fuzz and runs each for its share of a bounded time on the seed
# corpus: the reader and writer in memory for half, the whole load and save
# with files for a quarter, the journal of changes for a quarter. Any crash
# or sanitizer report fails the run.
#   FUZZ_SECONDS  how long to fuzz in all (default 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${FUZZ_SECONDS:-60}"

# The "fuzz" presets (CMakePresets.json): clang, the fuzz targets only.
cmake --preset fuzz
cmake --build --preset fuzz --parallel "$(nproc)"

# New inputs go to a scratch folder; the committed seeds stay as they are.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
cd "$work"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
in_memory=$(( (seconds + 1) / 2 ))
with_files=$(( (seconds - in_memory + 1) / 2 ))
for run in "datatext $in_memory" "datafile $with_files" \
           "journal $((seconds - in_memory - with_files))"; do
  read -r target time <<<"$run"
  (( time > 0 )) || continue
  echo "== $target: $time s"
  "$root/build-fuzz/fuzz/halvenor_${target}_fuzzer" -max_total_time="$time" -rss_limit_mb=2048 \
    -max_len=65536 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$root/build-fuzz/$target-" \
    "$work/corpus" "$root/fuzz/corpus"
done
