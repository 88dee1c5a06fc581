#!/usr/bin/env bash
# Formats the tree's C and C++ sources by .clang-format (clang-format 14): `tools/format.sh`
# rewrites them in place, `tools/format.sh --check` only says which ones are off and ends non-zero
# when any is. The sources are every file git knows of (tracked, or new and not ignored) whose name
# ends as C or C++ source does, in any folder and at the root; in a tree without git (an exported
# one) the same names found by walking it, passing over the build folders and .git. The fuzz
# seeds (fuzz/corpus/) are data whatever their names. clang-format runs on as many files at once
# as the machine has cores.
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
exts=(c cpp cc cxx c++ h hh hpp hxx ipp inl tpp)
source_name() {  # reads paths, prints those with a source's ending and outside the fuzz seeds
  local e re=
  for e in "${exts[@]}"; do re+="${re:+|}${e//+/\\+}"; done
  grep -E "\.($re)\$" | grep -v -E '^fuzz/corpus/' || true
}
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ "$(git rev-parse --show-toplevel)" = "$PWD" ]; then
  # A file git knows of that is gone from the work tree has nothing to format.
  while IFS= read -r f; do [ -f "$f" ] && files+=("$f"); done < <(git ls-files --cached --others --exclude-standard |
    source_name | LC_ALL=C sort -u)
  where="the files git knows of"
else
  names=()
  for e in "${exts[@]}"; do names+=(${names[0]+-o} -name "*.$e"); done
  mapfile -t files < <(find . \( -name '.git' -o -path './build*' -o -path ./fuzz/corpus \) -prune -o -type f \
    \( "${names[@]}" \) -print | sed 's|^\./||' | LC_ALL=C sort)
  where="the tree (no git)"
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no C or C++ sources found in $PWD (looked in $where for .${exts[*]// /, .})" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 4)
if [ "${1:-}" = --check ]; then
  # One clang-format a file, as many at once as there are cores; each file that is off is one line.
  off=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" sh -c \
    '"$0" --style=file "$1" | cmp -s - "$1" || echo "format: $1 is not formatted"' "$tool" | LC_ALL=C sort)
  if [ -n "$off" ]; then
    echo "$off"
    echo "format: $(wc -l <<<"$off") of ${#files[@]} files are not as .clang-format has them (tools/format.sh formats them)"
    exit 1
  fi
  echo "format: ${#files[@]} files as .clang-format has them (clang-format $version)"
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "$jobs" "$tool" --style=file -i
