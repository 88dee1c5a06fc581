#!/usr/bin/env bash
# Checks every game source's includes against the folder rules of HACKING.md ("Which folder may
# include which"): prints each include that breaks them and ends non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each game folder may include, besides itself.
declare -A allowed=(
  [platform]=""
  [frame]="platform text records mahjongg match3 screens"
  [text]="platform frame records mahjongg match3"
  [records]="platform frame text mahjongg screens"
  [mahjongg]="platform frame text records match3 screens"
  [match3]="platform frame text records mahjongg screens"
  [screens]="platform frame text records mahjongg match3"
)
# Only the platform speaks to the system's libraries.
systemlibs='SDL|SDL2/|png\.h|jpeglib\.h|vorbis/|ogg/'

bad=0
for dir in "${!allowed[@]}"; do
  for f in "$dir"/*.cpp "$dir"/*.h; do
    [ -e "$f" ] || continue
    while IFS= read -r line; do
      n=${line%%:*}
      inc=${line#*:}
      if [[ $inc =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z0-9]+)/ ]]; then
        to=${BASH_REMATCH[1]}
        [ -n "${allowed[$to]+x}" ] || continue  # not a game folder
        [ "$to" = "$dir" ] && continue
        if [[ " ${allowed[$dir]} " != *" $to "* ]]; then
          echo "$f:$n: $dir/ may not include $to/: ${inc#"${inc%%[![:space:]]*}"}"
          bad=1
        fi
      elif [[ $dir != platform && $inc =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<($systemlibs) ]]; then
        echo "$f:$n: only platform/ includes the system's libraries: $inc"
        bad=1
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$f" || true)
  done
done
if [ "$bad" = 0 ]; then echo "includes: every folder keeps to its rules"; fi
exit "$bad"
