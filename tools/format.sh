#!/usr/bin/env bash
# Formats the game's, the tests', benchmarks', fuzz targets' and content generators' C++ sources
# by .clang-format (clang-format 14): `tools/format.sh` rewrites them in place,
# `tools/format.sh --check` only says which ones are off and ends non-zero when any is.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$tool" ]; then
  echo "format: clang-format 14 is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- main.cpp platform frame text records mahjongg screens match3 \
                       tests bench fuzz content | grep -E '\.(cpp|h)$' | grep -v '^fuzz/corpus/')
case "${1:-}" in
  --check)
    off=0
    for f in "${files[@]}"; do
      if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
        echo "format: $f is not formatted"
        off=1
      fi
    done
    [ "$off" = 0 ] && echo "format: ${#files[@]} files as .clang-format has them"
    exit "$off"
    ;;
  "")
    "$tool" --style=file -i "${files[@]}"
    ;;
  *)
    echo "usage: tools/format.sh [--check]" >&2
    exit 2
    ;;
esac
