#!/usr/bin/env bash
# A thousand kills of the program at random steps of its saves, each case of the kill-safety
# tests taking its share. Usage: bench/killsafety.sh [kills in all] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
build=${2:-}
if [ -z "$build" ]; then
  make build JOBS=3 >/dev/null
  build=build
fi
cd "$build"
cases=$(./test_adventure --gtest_list_tests --gtest_filter='KillSafety.*' | grep -c '^  ')
start=$(date +%s)
QM_KILL_RUNS=$(( (kills + cases - 1) / cases )) ./test_adventure --gtest_filter='KillSafety.*' | grep -E 'kills over|OK|FAILED|Failure'
echo "killsafety: $(( ( (kills + cases - 1) / cases ) * cases )) kills over $cases cases in $(( $(date +%s) - start )) s"
