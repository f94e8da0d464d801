#!/usr/bin/env bash
# check_deb.sh -- builds the Debian package, has lintian check it, installs it on this machine, plays
# the installed game once from /tmp, removes the package and checks that none of its files remain.
# Needs root (dpkg); as anyone else it reports itself skipped (status 77).
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail

build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
play_once=$here/../tests/e2e/install/play_once.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi

out=$(mktemp -d)
installed=0
finish() {
  if [ "$installed" -eq 1 ]; then
    dpkg -r quavermimic >/dev/null 2>&1 || true
  fi
  rm -rf "$out"
}
trap finish EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
shopt -s nullglob
debs=("$out"/quavermimic_*.deb)
[ ${#debs[@]} -eq 1 ] || { cat "$out/cpack.log"; echo "FAIL: expected one package, found: ${debs[*]-none}"; exit 1; }
deb=${debs[0]}
echo "built $(basename "$deb")"
dpkg-deb --field "$deb" Package Section Depends

# lintian: warnings are shown, errors fail.
lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "FAIL: lintian reports errors"; exit 1; }

if dpkg-query -W -f='${Status}' quavermimic 2>/dev/null | grep -q 'install ok installed'; then
  echo "removing a quavermimic package left installed before this test"
  dpkg -r quavermimic >/dev/null
fi
installed=1
dpkg -i "$deb" || { echo "FAIL: dpkg -i $deb"; exit 1; }
files=$(dpkg -L quavermimic)

[ -x /usr/games/quavermimic ] || { echo "FAIL: no /usr/games/quavermimic"; exit 1; }
[ "$(man -w 6 quavermimic 2>/dev/null)" = /usr/share/man/man6/quavermimic.6.gz ] ||
  { echo "FAIL: man does not find quavermimic(6)"; exit 1; }

(cd /tmp && "$play_once" /usr/games)

# Playing must not have touched the package's files, nor added any beside them.
changed=$(dpkg -V quavermimic) || true
[ -z "$changed" ] || { echo "FAIL: files of the package changed:"; echo "$changed"; exit 1; }
extra=$(comm -13 <(echo "$files" | LC_ALL=C sort) <(find /usr/lib/games/quavermimic | LC_ALL=C sort))
[ -z "$extra" ] || { echo "FAIL: files appeared beside the game:"; echo "$extra"; exit 1; }

dpkg -r quavermimic >/dev/null || { echo "FAIL: dpkg -r"; exit 1; }
installed=0
left=()
while IFS= read -r path; do
  [ -n "$path" ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A folder may stay when it still holds something or belongs to another package too.
    if [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
      left+=("$path/")
    fi
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done <<<"$files"
[ ${#left[@]} -eq 0 ] || { echo "FAIL: left after dpkg -r:"; printf '  %s\n' "${left[@]}"; exit 1; }
echo "ok: package built, lintian clean of errors, installed, played, removed without a trace"
