#!/usr/bin/env bash
# Runs fuzz targets: tools/fuzz.sh <build folder> <seconds per target> <target>...
# Each target starts from its seeds in fuzz/corpus/<target>/ and its own inputs of earlier runs in
# <build>/corpus/<target>/; a crash, a broken reader promise, a leak, a slow input or a large
# allocation stops the run with the input saved in <build>/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "$1") seconds=$2 seeds=$(pwd)/fuzz/corpus
shift 2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "$@"; do
  bin=$build/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz: no target $bin"; status=1; continue; }
  mkdir -p "$build/corpus/$t" "$build/crashes/$t" "$seeds/$t"
  echo "fuzz: $t for ${seconds}s"
  # stdout carries the game's console lines, one or more per input: closed for speed.
  if ! "$bin" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
       -max_len=65536 -close_fd_mask=1 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" "$seeds/$t" \
       > "$build/fuzz_$t.log" 2>&1; then
    echo "fuzz: $t FAILED, see $build/fuzz_$t.log and $build/crashes/$t/"
    tail -n 40 "$build/fuzz_$t.log"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov: ' "$build/fuzz_$t.log" | tail -n 3 || true
  fi
done
exit $status
