#!/usr/bin/env bash
# A thousand kills of the program at random steps of its saves, shared among the cases of the
# kill-safety tests, which run side by side. Usage: bench/killsafety.sh [kills in all] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
build=${2:-}
if [ -z "$build" ]; then
  make build JOBS=3 >/dev/null
  build=build
fi
cd "$build"
cases=$(./test_adventure --gtest_list_tests --gtest_filter='KillSafety.*' | grep '^  ' | sed 's/^ *//')
n=$(echo "$cases" | wc -l)
per=$(( (kills + n - 1) / n ))
log=$(mktemp -d)
start=$(date +%s)
for c in $cases; do
  QM_KILL_RUNS=$per ./test_adventure --gtest_filter="KillSafety.$c" >"$log/$c.txt" 2>&1 &
done
status=0
wait || status=1
for c in $cases; do
  if grep -q 'FAILED' "$log/$c.txt" || ! grep -q '\[  PASSED  \]' "$log/$c.txt"; then
    status=1
    grep -E 'Failure|torn|missing' "$log/$c.txt" | head -20
  fi
  grep -hE 'kills over|SKIPPED \]' "$log/$c.txt" || true
done
done_kills=$(grep -ho '^[a-z ]*: [0-9]* kills' "$log"/*.txt | awk '{s += $(NF-1)} END {print s + 0}')
echo "killsafety: $done_kills kills over $n cases in $(( $(date +%s) - start )) s, status $status (logs in $log)"
exit $status
