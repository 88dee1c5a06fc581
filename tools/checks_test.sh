#!/usr/bin/env bash
# The checks of CI on planted trees: tools/includes.sh reports every spelling of a forbidden
# include, in every kind of source and through links, and takes its rules from HACKING.md's table;
# tools/format.sh finds every C and C++ source of a tree, in git or not, and refuses an empty
# selection and a clang-format other than 14; tools/deps.sh reads every line of its list.
# Each check runs as a copy inside a temporary tree, as it runs in the real one. CTest runs this.
set -uo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d /tmp/qmchecks-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failed=0
no() {
  echo "FAILED: $*"
  failed=1
}

# A tree with the real HACKING.md and one header in each game folder.
plant() {
  local t=$tmp/$1 d
  rm -rf "$t"
  mkdir -p "$t/tools"
  cp "$src/HACKING.md" "$t/"
  cp "$src/tools/includes.sh" "$src/tools/format.sh" "$src/tools/deps.sh" "$t/tools/"
  for d in platform frame text records mahjongg screens match3; do
    mkdir -p "$t/$d"
    printf '#pragma once\n' >"$t/$d/$d.h"
  done
  echo "$t"
}

# --- includes.sh: each line of text/planted.cpp and its neighbours is either reported or not,
# as its trailing comment says.
t=$(plant includes)
mkdir -p "$t/text/deep"
cat >"$t/text/planted.cpp" <<'EOF'
#include "text.h"  // ok: its own folder
#include "text/text.h"  // ok
#include "../platform/platform.h"  // ok
#include "records/records.h"  // ok
#include <cstdint>  // ok: the standard library
#include <string.h>  // ok
#include "screens/screens.h"  // bad
#include "../screens/screens.h"  // bad
#include "./../screens/screens.h"  // bad
#include "screens//screens.h"  // bad
#include "./screens/../screens/screens.h"  // bad
#include ".//..//screens/./screens.h"  // bad
  #  include   "../text/../screens/screens.h"  // bad
#include <screens/screens.h>  // bad: the tree's root is on the include path
#include <unistd.h>  // bad: a system header
#include <sys/stat.h>  // bad
#include <SDL.h>  // bad
#include <SDL2/SDL_timer.h>  // bad
#include "SDL.h"  // bad: not in the tree, so the system's
#include "../../usr/include/unistd.h"  // bad
EOF
cat >"$t/text/deep/nested.h" <<'EOF'
#include "../../screens/screens.h"  // bad: a file in a subfolder
#include "../text.h"  // ok
EOF
cat >"$t/platform/planted.cpp" <<'EOF'
#include <SDL.h>  // ok: the platform speaks to the system
#include <unistd.h>  // ok
#include "platform.h"  // ok
#include "../screens/screens.h"  // bad
#include <frame/frame.h>  // bad
EOF
cat >"$t/records/planted.h" <<'EOF'
#include "../mahjongg/mahjongg.h"  // ok
#include "../match3/match3.h"  // bad
EOF
# Code that is not the game's: a game folder includes none of it.
mkdir -p "$t/tests/harness" "$t/bench"
printf '#include <gtest/gtest.h>  // bad: read through text/linked.h\n' >"$t/tests/harness/harness.h"
printf '#pragma once\n' >"$t/bench/levelscene.h"
printf 'int main() {}\n' >"$t/main.cpp"
cat >"$t/text/other.cpp" <<'EOF'
#include "tests/harness/harness.h"  // bad: test code
#include "../bench/levelscene.h"  // bad: a benchmark's
#include "../main.cpp"  // bad
#include "linked.h"  // bad: the link leads into tests/
#include "linkdir/screens.h"  // bad: so does a linked folder, into screens/
#if __has_include(<unistd.h>)  // bad: asks for a system header
#endif
#if defined(X) && __has_include("text.h") && __has_include("../screens/screens.h")  // bad: the second
#elif __has_include(<cstdio>)  // ok
#endif
#include_next <SDL.h>  // bad
EOF
ln -s ../tests/harness/harness.h "$t/text/linked.h"
ln -s ../screens "$t/text/linkdir"
for e in hh hpp hxx ipp inl tpp cc cxx c++ c inc; do
  printf '#include "text.h"  // ok\n#include "../screens/screens.h"  // bad: a .%s file\n' "$e" >"$t/text/kind.$e"
done
expected=$(cd "$t" && grep -n '// bad' text/planted.cpp text/deep/nested.h platform/planted.cpp records/planted.h \
  text/other.cpp text/linked.h text/kind.* | cut -d: -f1,2 | sort)
out=$("$t/tools/includes.sh" 2>&1)
status=$?
got=$(grep -oE '^[a-z0-9/]+\.[a-z+]+:[0-9]+' <<<"$out" | sort)
[ "$status" = 1 ] || no "includes.sh ended with $status on forbidden includes, not 1"
missed=$(comm -23 <(echo "$expected") <(echo "$got"))
extra=$(comm -13 <(echo "$expected") <(echo "$got"))
[ -z "$missed" ] || no "includes.sh did not report: $(cd "$t" && for l in $missed; do sed -n "${l#*:}p" "${l%%:*}"; done)"
[ -z "$extra" ] || no "includes.sh reported allowed includes: $extra"

# The rules are HACKING.md's: a table that lets text/ include screens/ lets these through.
sed -i '/^| `text\/` |/c | `text/` | every game folder | |' "$t/HACKING.md"
out=$("$t/tools/includes.sh" 2>&1)
grep -q 'text/planted.cpp:7:' <<<"$out" && no "includes.sh does not take text/'s row from HACKING.md"
grep -q 'text/planted.cpp:15:' <<<"$out" || no "includes.sh let <unistd.h> in text/ through with the changed row"

# A table it cannot read, or one whose columns contradict each other, stops the check.
t=$(plant table)
printf '#include "text.h"\n' >"$t/text/a.cpp"
sed -i '/^## Which folder may include which/,/^## /{/^|/d}' "$t/HACKING.md"
"$t/tools/includes.sh" >/dev/null 2>&1
[ $? = 2 ] || no "includes.sh did not stop on a HACKING.md without its table"
t=$(plant contradiction)
printf '#include "text.h"\n' >"$t/text/a.cpp"
sed -i '/^| `records\/` |/s/| `match3` |$/| `screens` |/' "$t/HACKING.md"
"$t/tools/includes.sh" >/dev/null 2>&1
[ $? = 2 ] || no "includes.sh did not stop on a row that both allows and forbids screens/"

# A tree with no source in the game's folders is no pass.
t=$tmp/empty
mkdir -p "$t/tools" && cp "$src/HACKING.md" "$t/" && cp "$src/tools/includes.sh" "$t/tools/"
"$t/tools/includes.sh" >/dev/null 2>&1
[ $? = 2 ] || no "includes.sh passed a tree without sources"

# --- format.sh, with a stand-in clang-format that prints its version or the file back.
fake() {  # version, what it does with a file
  printf '#!/bin/sh\n[ "$1" = --version ] && { echo "Debian clang-format version %s"; exit 0; }\n%s\n' "$1" "$2" \
    >"$tmp/clang-format-$1"
  chmod +x "$tmp/clang-format-$1"
  echo "$tmp/clang-format-$1"
}
same=$(fake 14.0.6 'for f; do :; done; cat "$f"')
t=$(plant format)
printf 'int main() {}\n' >"$t/frame/start.cpp"
out=$(CLANG_FORMAT=$same "$t/tools/format.sh" --check 2>&1)
status=$?
[ "$status" = 0 ] || no "format.sh --check failed on a formatted tree outside git: $out"
grep -q '^format: 8 files' <<<"$out" || no "format.sh did not find the 8 sources of a tree outside git: $out"

other=$(fake 15.0.7 'for f; do :; done; cat "$f"')
out=$(CLANG_FORMAT=$other "$t/tools/format.sh" --check 2>&1)
status=$?
[ "$status" = 2 ] || no "format.sh --check ended with $status under clang-format 15, not 2"
grep -q '15.0.7' <<<"$out" || no "format.sh did not say which version it found: $out"

off=$(fake 14.0.7 'echo reformatted')
out=$(CLANG_FORMAT=$off "$t/tools/format.sh" --check 2>&1)
[ $? = 1 ] || no "format.sh --check passed a file the tool would change"
grep -q 'frame/start.cpp is not formatted' <<<"$out" || no "format.sh did not name the file that is off: $out"

# Every C and C++ source counts, in any folder and at the root, outside git and in it; the build
# folders and the fuzz seeds do not.
planted=(text/x.hpp text/x.cc text/x.hh text/x.ipp text/x.inl newfolder/y.cpp z.cpp bench/probe.c tests/deep/t.cxx)
for f in "${planted[@]}"; do
  mkdir -p "$t/$(dirname "$f")"
  printf 'int x;\n' >"$t/$f"
done
mkdir -p "$t/build/gen" "$t/build-asan" "$t/fuzz/corpus/x"
printf 'int x;\n' | tee "$t/build/gen/g.cpp" "$t/build-asan/g.h" "$t/fuzz/corpus/x/seed.c" >/dev/null
out=$(CLANG_FORMAT=$off "$t/tools/format.sh" --check 2>&1)
[ $? = 1 ] || no "format.sh --check passed planted sources the tool would change"
for f in "${planted[@]}"; do
  grep -q "^format: $f is not formatted" <<<"$out" || no "format.sh did not check $f outside git"
done
grep -q 'build\|corpus' <<<"$out" && no "format.sh checked a build folder or a fuzz seed: $out"
out=$(CLANG_FORMAT=$same "$t/tools/format.sh" --check 2>&1)
grep -q '^format: 17 files' <<<"$out" || no "format.sh did not find the 17 sources of a tree outside git: $out"

if command -v git >/dev/null; then
  (cd "$t" && git init -q && printf '/build/\n/build-*/\n' >.gitignore && git add . && rm text/x.inl &&
    printf 'int y;\n' >text/untracked.h)
  out=$(CLANG_FORMAT=$off "$t/tools/format.sh" --check 2>&1)
  [ $? = 1 ] || no "format.sh --check passed planted sources of a git tree"
  for f in "${planted[@]/text\/x.inl/text/untracked.h}"; do
    grep -q "^format: $f is not formatted" <<<"$out" || no "format.sh did not check $f in git"
  done
  grep -q 'build\|corpus\|x\.inl' <<<"$out" && no "format.sh checked an ignored, removed or seed file in git: $out"
  out=$(CLANG_FORMAT=$same "$t/tools/format.sh" --check 2>&1)
  grep -q '^format: 17 files' <<<"$out" || no "format.sh did not find the 17 sources git knows of: $out"
else
  echo "checks: git is not installed here, so format.sh is not tried on a git tree"
fi

t=$tmp/nothing
mkdir -p "$t/tools" "$t/frame" && cp "$src/tools/format.sh" "$t/tools/"
out=$(CLANG_FORMAT=$same "$t/tools/format.sh" --check 2>&1)
status=$?
[ "$status" = 2 ] || no "format.sh --check ended with $status on a tree without sources, not 2: $out"

# --- deps.sh, as an ordinary user (a stand-in id): a last line without a newline is read.
t=$(plant deps)
mkdir -p "$t/bin"
printf '#!/bin/sh\necho 1000\n' >"$t/bin/id"
printf '#!/bin/sh\necho "apt-get ran" >&2\nexit 3\n' >"$t/bin/apt-get"  # never, as no root
chmod +x "$t/bin/id" "$t/bin/apt-get"
printf '# the list\nbash bash\nqm-planted-package-one\nqm-planted-package-two sh' >"$t/tools/packages.txt"
out=$(PATH="$t/bin:$PATH" "$t/tools/deps.sh" 2>&1)
status=$?
[ "$status" = 1 ] || no "deps.sh ended with $status on missing packages, not 1: $out"
grep -q 'install -y qm-planted-package-one qm-planted-package-two$' <<<"$out" ||
  no "deps.sh did not ask for both missing packages, the last line's too: $out"

[ "$failed" = 0 ] && echo "checks: includes.sh, format.sh and deps.sh behave on the planted trees"
exit "$failed"
