#!/usr/bin/env bash
# install_deb.sh -- inside a throwaway Debian root (check_deb.sh runs it there): the package installs
# with dpkg, man finds its page, it plays once from /tmp as a player would start it, playing changes
# none of its files and adds none beside them, and it removes itself without a trace.
# Usage: install_deb.sh DEB
set -euo pipefail

deb=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

dpkg -i "$deb" || fail "dpkg -i $deb"
files=$(dpkg -L quavermimic)

[ -x /usr/games/quavermimic ] || fail "no /usr/games/quavermimic"
[ "$(man -w 6 quavermimic 2>/dev/null)" = /usr/share/man/man6/quavermimic.6.gz ] ||
  fail "man does not find quavermimic(6)"

(cd /tmp && "$here/play_once.sh" /usr/games)

# Playing must not have touched the package's files, nor added any beside them.
changed=$(dpkg -V quavermimic) || true
[ -z "$changed" ] || { echo "FAIL: files of the package changed:"; echo "$changed"; exit 1; }
extra=$(comm -13 <(echo "$files" | LC_ALL=C sort) \
  <(find /usr/lib/games/quavermimic /usr/share/games/quavermimic | LC_ALL=C sort))
[ -z "$extra" ] || { echo "FAIL: files appeared beside the game:"; echo "$extra"; exit 1; }

dpkg -r quavermimic >/dev/null || fail "dpkg -r"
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
echo "ok: installed, played, removed without a trace"
