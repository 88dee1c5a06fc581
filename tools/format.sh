#!/usr/bin/env bash
# Formats the game's, the tests', benchmarks', fuzz targets' and content generators' C++ sources
# by .clang-format (clang-format 14): `tools/format.sh` rewrites them in place,
# `tools/format.sh --check` only says which ones are off and ends non-zero when any is.
# The sources are found by walking the folders, so an exported tree (no git) is checked alike.
# Either mode ends with status 2, saying why, when it finds no source at all or when the
# clang-format it finds (CLANG_FORMAT, else clang-format-14, else clang-format) is not version 14:
# another version lays out the same file differently.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  --check | "") ;;
  *)
    echo "usage: tools/format.sh [--check]" >&2
    exit 2
    ;;
esac
tool=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$tool" ]; then
  echo "format: clang-format 14 is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi
version=$("$tool" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9][0-9.]*\).*/\1/p' | head -1 || true)
if [ "${version%%.*}" != 14 ]; then
  echo "format: $tool is clang-format ${version:-of an unknown version}, the tree is formatted by clang-format 14" \
    "(apt-get install clang-format-14, or CLANG_FORMAT=/path/to/clang-format-14)" >&2
  exit 2
fi
folders=(main.cpp platform frame text records mahjongg screens match3 tests bench fuzz content)
present=()
for d in "${folders[@]}"; do [ -e "$d" ] && present+=("$d"); done
files=()
if [ ${#present[@]} -gt 0 ]; then
  mapfile -t files < <(find "${present[@]}" -path fuzz/corpus -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
                         -print | LC_ALL=C sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no C++ sources found in $PWD (looked in ${folders[*]})" >&2
  exit 2
fi
if [ "${1:-}" = --check ]; then
  off=0
  for f in "${files[@]}"; do
    if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
      echo "format: $f is not formatted"
      off=1
    fi
  done
  [ "$off" = 0 ] && echo "format: ${#files[@]} files as .clang-format has them (clang-format $version)"
  exit "$off"
fi
"$tool" --style=file -i "${files[@]}"
