#!/usr/bin/env bash
# The Makefile's job count: make's own -jN where given, else JOBS=N, else one a core; each as
# the build and the test run are handed it. Only printed (make -n), never run. CTest runs this.
set -uo pipefail
cd "$(dirname "$0")/.."
# Run from a make of its own (make test), the caller's flags must not count.
unset MAKEFLAGS MFLAGS MAKELEVEL
cores=$(nproc)
failed=0
check() {
  local want=$1 target=$2
  shift 2
  local line
  line=$(make -n BUILD=build-jobs-check "$@" "$target" 2>/dev/null | grep -E '^(cmake --build|cd build-jobs-check && ctest)' | tail -1)
  case "$line" in
    *"-j $want") ;;
    *)
      echo "FAILED: make $* $target ran '$line', not $want jobs"
      failed=1
      ;;
  esac
}
check "$cores" build
check 3 build -j3
check 3 build -j 3
check 6 build --jobs=6
check 7 build -kj7
check "$cores" build -j  # no number: as many as make likes, one a core here
check 2 build JOBS=2
check 2 build -j5 JOBS=2
check 3 test -j3
exit $failed
