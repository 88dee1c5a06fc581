#!/usr/bin/env bash
# make deb: builds the Debian binary package the Debian way (dpkg-buildpackage -us -uc -b over
# debian/) from a copy of the source tree in build-deb/, as dpkg-buildpackage writes its results
# beside the tree it builds, and leaves the one .deb in build/deb/. The copy holds the files git
# knows of and new ones it does not ignore, as they are now (a tree without git: everything but
# the build folders), so the package never sees a build folder and builds its data folder itself.
# JOBS sets the parallel build (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(dpkg-parsechangelog -S Version)
work=$root/build-deb
tree=$work/quillmere-$version
rm -rf "$work"
mkdir -p "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null --files-from=- -cf - | tar -xf - -C "$tree"
else
  tar --exclude='./build' --exclude='./build-*' --exclude='./.git' -cf - . | tar -xf - -C "$tree"
fi
(cd "$tree" && DEB_BUILD_OPTIONS="noautodbgsym parallel=${JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b)
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "deb: dpkg-buildpackage left ${#debs[@]} packages in $work, not one" >&2
  exit 1
fi
mkdir -p build/deb
rm -f build/deb/*.deb
mv "${debs[0]}" build/deb/
echo "deb: build/deb/$(basename "${debs[0]}")"
