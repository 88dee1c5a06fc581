#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing: not installed, or installed
# without a command the list names for it being found on the PATH. As root it runs apt-get (after
# an update: a fresh machine's package lists may be empty); otherwise it prints the command to run
# and ends with status 1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
declare -A needs=()  # the commands each package must bring
# A last line without a newline is a line too.
while read -r pkg commands || [ -n "$pkg" ]; do
  case "$pkg" in '' | '#'*) continue ;; esac
  needs[$pkg]=$commands
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
    continue
  fi
  for c in $commands; do
    if ! command -v "$c" >/dev/null; then
      echo "deps: $pkg is installed but $c is not on the PATH"
      missing+=("$pkg")
      break
    fi
  done
done <"$here/packages.txt"
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
# A package that was installed already is not installed again; its command must be there now.
for pkg in "${missing[@]}"; do
  for c in ${needs[$pkg]}; do
    command -v "$c" >/dev/null || { echo "deps: $pkg is installed, but $c is still not on the PATH ($PATH)" >&2; exit 1; }
  done
done
