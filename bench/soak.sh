#!/usr/bin/env bash
# The long random-input soak: a million frames in all, under ASan and UBSan, over several seeds
# run side by side. Usage: bench/soak.sh [frames in all] [processes] [build folder]
# Builds the sanitizer tests first (make build SANITIZE=1) unless the folder is given;
# QM_SOAK_BASE moves the seeds, QM_SOAK_SEEDS sets the seeds per process.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-1000000}
procs=${2:-3}
build=${3:-}
if [ -z "$build" ]; then
  make build SANITIZE=1 JOBS="$procs" >/dev/null
  build=build-asan
fi
seedsper=${QM_SOAK_SEEDS:-4}
perseed=$(( (total + procs * seedsper - 1) / (procs * seedsper) ))
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=$(mktemp -d)
start=$(date +%s)
for p in $(seq 1 "$procs"); do
  ( cd "$build" && QM_SOAK_SEEDS=$seedsper QM_SOAK_FIRSTSEED=$(( ${QM_SOAK_BASE:-1000} + p * seedsper )) QM_SOAK_FRAMES=$perseed \
      ./test_adventure --gtest_filter='Soak.Random*' >"$log/$p.txt" 2>&1 ) &
done
status=0
wait || status=1
for p in $(seq 1 "$procs"); do
  if grep -q 'FAILED' "$log/$p.txt" || ! grep -q '\[  PASSED  \]' "$log/$p.txt"; then
    status=1
    grep -E 'Failure|seed|fault|input' "$log/$p.txt" || tail -20 "$log/$p.txt"
  fi
done
frames=$(grep -ho 'soak: [0-9]* frames' "$log"/*.txt | awk '{s += $2} END {print s + 0}')
echo "soak: $frames frames in $(( $(date +%s) - start )) s over $(( procs * seedsper )) seeds of $perseed frames, status $status (logs in $log)"
exit $status
