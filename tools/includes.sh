#!/usr/bin/env bash
# Checks every game source's includes against the folder rules of HACKING.md: prints each include
# that breaks them and ends non-zero when there is one.
# The rules are read from the table under "## Which folder may include which" in HACKING.md,
# the one place they are written: its first column names the game's folders, the second what each
# may include besides itself ("every game folder", "the system's libraries", or folders in
# backquotes; words in brackets are reasons), the third what it never includes, which must be
# every other game folder.
# A quoted include is resolved as the compiler finds it: against the including file's folder,
# then against the tree's root; so "../screens/map.h", "./x/../../screens/map.h" and
# "screens//map.h" are all screens/map.h. An include in angle brackets that names a file of the
# tree is the same include; any other is a system header, which only a folder whose row names
# "the system's libraries" may include, unless it is a header of the C or C++ standard library.
# Game code includes no file outside the game's folders: not the tests', benchmarks', fuzz
# targets' or content tools' code, nor main.cpp. What a `__has_include(...)` of a preprocessor
# line asks for counts as an include. Every C or C++ source and header of a game folder is
# checked (.cpp .cc .cxx .c++ .c .h .hh .hpp .hxx .ipp .inl .tpp .inc), a linked one too; an
# include that reaches a linked file or folder is judged by where the link leads as well.
# Ends with status 2 when the table cannot be read or no source was checked.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
realroot=$(pwd -P)  # what a link resolves against, however the root was reached

# The headers of the C++20 standard library, its C headers and those of C17.
stdheaders=" algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
  concepts condition_variable coroutine deque exception execution filesystem format forward_list
  fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
  limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
  random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
  sstream stack stdexcept stop_token streambuf string string_view strstream syncstream
  system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
  assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
  setjmp.h signal.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
  stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h "
stdheaders=$(tr -s ' \n' '  ' <<<"$stdheaders")

fail() {
  echo "includes: $*" >&2
  exit 2
}

# --- The table of HACKING.md.
[ -f HACKING.md ] || fail "no HACKING.md in $root"
declare -A allowed=() never=() syslibs=()
folders=()
intable=0
while IFS= read -r line; do
  if [[ $line == '## Which folder may include which'* ]]; then intable=1; continue; fi
  [ $intable = 1 ] || continue
  [[ $line == '## '* ]] && break
  [[ $line == '|'* ]] || { [ ${#folders[@]} -gt 0 ] && break; continue; }
  IFS='|' read -r _ c1 c2 c3 _ <<<"$line"
  [[ $c1 == *'`'* ]] || continue  # the heading and the rule below it
  names=()
  for w in $(grep -o '`[^`]*`' <<<"$c1" | tr -d '`/'); do names+=("$w"); done
  may=$(sed 's/([^)]*)//g' <<<"$c2")
  never3=$(sed 's/([^)]*)//g' <<<"$c3")
  for n in "${names[@]}"; do
    folders+=("$n")
    allowed[$n]="$may"
    never[$n]="$never3"
    syslibs[$n]=0
  done
done <HACKING.md
[ ${#folders[@]} -gt 0 ] || fail "HACKING.md has no table under '## Which folder may include which'"
all=" ${folders[*]} "
for n in "${folders[@]}"; do
  may=${allowed[$n]}
  [[ $may == *"system's libraries"* ]] && syslibs[$n]=1
  if [[ $may == *'every game folder'* ]]; then
    list=$all
  else
    list=" $(grep -o '`[^`]*`' <<<"$may" | tr -d '`/' | tr '\n' ' ' || true)"
  fi
  for t in $list; do [[ $all == *" $t "* ]] || fail "HACKING.md: $n/ may include '$t', which is no game folder"; done
  allowed[$n]="$list $n "
  # The third column must name exactly the game folders the second leaves out.
  if [[ ${never[$n]} == *'any game folder'* ]]; then
    nev=$all
  else
    nev=" $(grep -o '`[^`]*`' <<<"${never[$n]}" | tr -d '`/' | tr '\n' ' ' || true)"
  fi
  for t in "${folders[@]}"; do
    [ "$t" = "$n" ] && continue
    a=0 b=0
    [[ ${allowed[$n]} == *" $t "* ]] && a=1
    [[ $nev == *" $t "* ]] && b=1
    [ $a != $b ] || fail "HACKING.md: the row of $n/ says both or neither of 'may include' and 'never' for $t/"
  done
done

sysfolders=
for n in "${folders[@]}"; do [ "${syslibs[$n]}" = 1 ] && sysfolders+="$n/ "; done

# Folds a path's '.', '..' and repeated slashes away into $norm; fails when it climbs above the root.
normalise() {
  local - IFS=/ part out=()
  set -f
  norm=
  for part in $1; do
    case $part in
      '' | .) ;;
      ..) [ ${#out[@]} -gt 0 ] || return 1; unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  norm="${out[*]}"
}

# --- The sources.
bad=0 checked=0
report() {
  echo "$1:$2: $3: ${4#"${4%%[![:space:]]*}"}"
  bad=1
}
# The tree's links (outside .git and the build folders): an include whose path runs through one
# is judged by where it leads as well as by its name.
links=()
while IFS= read -r l; do links+=("$l"); done < <(find . \( -name .git -o -path './build*' \) -prune -o -type l -print |
  sed 's|^\./||')
# The places $1 (a path of the tree) stands for: itself, and the file a link on its way leads to
# when that lies in the tree; into $places.
places() {
  places=("$1")
  local l real
  for l in "${links[@]}"; do
    if [ "$1" = "$l" ] || [[ $1 == "$l/"* ]]; then
      real=$(readlink -f -- "$1" || true)
      [[ $real == "$realroot/"* ]] && places+=("${real#"$realroot/"}")
      return
    fi
  done
}

# Judges one include of $f (line $n, text $inc) that names $2 in quotes ($1 = q) or brackets.
judge() {
  local p=$2 to= top
  if [ "$1" = q ]; then
    # The including file's folder first, then the root, as the compiler looks.
    if normalise "$here/$p" && [ -f "$norm" ]; then to=$norm
    elif normalise "$p" && [ -f "$norm" ]; then to=$norm; fi
  elif normalise "$p" && [ -f "$norm" ]; then to=$norm; fi
  if [ -z "$to" ]; then  # not a file of the tree: the system's or the standard library's
    [[ $stdheaders == *" $p "* ]] && return
    [ "${syslibs[$dir]}" = 1 ] || report "$f" "$n" "only ${sysfolders}includes the system's headers" "$inc"
    return
  fi
  places "$to"
  for to in "${places[@]}"; do
    top=${to%%/*}
    if [ "$top" = "$to" ] || [[ $all != *" $top "* ]]; then
      report "$f" "$n" "game code includes nothing outside the game's folders ($to)" "$inc"
      return
    fi
    if [[ ${allowed[$dir]} != *" $top "* ]]; then
      report "$f" "$n" "$dir/ may not include $top/ ($to)" "$inc"
      return
    fi
  done
}

re_quote='^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*"([^"]*)"'
re_angle='^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*<([^>]*)>'
re_include='^[[:space:]]*#[[:space:]]*(include|include_next|import)([^a-z_0-9]|$)'
re_has='__has_include(_next)?[[:space:]]*\([[:space:]]*(<[^>]*>|"[^"]*")[[:space:]]*\)(.*)'
for dir in "${folders[@]}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r f; do
    checked=$((checked + 1))
    here=${f%/*}
    while IFS= read -r line; do
      n=${line%%:*}
      inc=${line#*:}
      if [[ $inc =~ $re_quote ]]; then
        judge q "${BASH_REMATCH[2]}"
      elif [[ $inc =~ $re_angle ]]; then
        judge a "${BASH_REMATCH[2]}"
      elif [[ $inc =~ $re_include ]]; then
        report "$f" "$n" "an include this check cannot read" "$inc"
      fi
      rest=$inc
      while [[ $rest =~ $re_has ]]; do
        h=${BASH_REMATCH[2]}
        rest=${BASH_REMATCH[3]}
        if [[ $h == '"'* ]]; then judge q "${h:1:${#h}-2}"; else judge a "${h:1:${#h}-2}"; fi
      done
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*((include|include_next|import)([^a-z_0-9]|$)|.*__has_include)' "$f" ||
      true)
  done < <(find -L "$dir" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.c++' -o -name '*.c' \
    -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.ipp' -o -name '*.inl' -o -name '*.tpp' \
    -o -name '*.inc' \) | LC_ALL=C sort)
done
[ "$checked" -gt 0 ] || fail "no source found in the game's folders (${folders[*]}) of $root"
if [ "$bad" = 0 ]; then echo "includes: $checked files in ${#folders[@]} folders keep to the rules of HACKING.md"; fi
exit "$bad"
