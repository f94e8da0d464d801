#!/usr/bin/env bash
# check_deb.sh -- the Debian package as a distribution takes it: lintian --pedantic finds no error and
# no warning and the program is hardened; two builds of one commit, in different folders at different
# times, give byte-identical packages; and the package installs, plays once from /tmp and goes again
# without a trace. Needs root (dpkg); as anyone else it reports itself skipped (status 77).
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
play_once=$here/play_once.sh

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

fail() { echo "FAIL: $*"; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
source_dir=$(cache CMAKE_HOME_DIRECTORY)
build_type=$(cache CMAKE_BUILD_TYPE)

# pack BUILD_DIR OUT_DIR: has cpack make the one .deb of a build; its path in $packed.
packed=
pack() {
  cpack --config "$1/CPackConfig.cmake" -G DEB -B "$2" >"$2.log" 2>&1 || { cat "$2.log"; fail "cpack in $1"; }
  local debs
  shopt -s nullglob
  debs=("$2"/quavermimic_*.deb)
  shopt -u nullglob
  [ ${#debs[@]} -eq 1 ] || { cat "$2.log"; fail "expected one package from $1, found: ${debs[*]-none}"; }
  packed=${debs[0]}
}

pack "$build" "$out/package"
deb=$packed
echo "built $(basename "$deb")"
dpkg-deb --field "$deb" Package Section Depends

# lintian, pedantic: info tags are shown and pass, except those that say the program lacks hardening.
lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>&1 || true
sed '/running with root privileges/d' "$out/lintian.txt"
grep -E '^[EW]: ' "$out/lintian.txt" && fail "lintian reports errors or warnings"
grep -E ' hardening-' "$out/lintian.txt" && fail "lintian finds the program unhardened"

# No folder of this build's in the program.
dpkg-deb -x "$deb" "$out/tree"
program=$out/tree/usr/lib/games/quavermimic/quavermimic
for folder in "$source_dir" "$build"; do
  ! grep -qF "$folder" "$program" || fail "the program names the folder $folder"
done

# Two builds of the commit, one after the other, in folders of different names and depths, the
# second with its build folder outside its sources: the same package, byte for byte. Their times
# come from the commit, as a packager's do when SOURCE_DATE_EPOCH is not set.
unset SOURCE_DATE_EPOCH
# copy_commit DIR: the commit built here (or, outside git, the source tree) into DIR.
copy_commit() {
  mkdir -p "$1"
  if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    git clone --quiet --no-checkout "$source_dir" "$1" &&
      git -C "$1" checkout --quiet --detach "$(git -C "$source_dir" rev-parse HEAD)"
  else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$1" -xf -
  fi
}
# build_copy SOURCE BUILD: configures and builds as this build was, without the tests.
build_copy() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE="$build_type" -DQUAVER_TESTS=OFF >"$2.log" 2>&1 &&
    cmake --build "$2" -j"$(nproc)" >>"$2.log" 2>&1 || { cat "$2.log"; fail "building $1"; }
}
first_source=$out/one/quavermimic
second_source=$out/two/a/deeper/folder/src
copy_commit "$first_source"
# The first copy's files are dated long ago: no file's time may reach the package.
find "$first_source" -exec touch -h -d '2001-02-03 04:05:06' {} +
build_copy "$first_source" "$first_source/build"
pack "$first_source/build" "$out/one/package"
first=$packed
copy_commit "$second_source"
build_copy "$second_source" "$out/two/elsewhere"
pack "$out/two/elsewhere" "$out/two/package"
second=$packed
if ! cmp -s "$first" "$second"; then
  echo "FAIL: two builds of one commit give different packages:"
  cmp "$first" "$second" || true
  for side in one two; do
    mkdir "$out/$side/tree"
    dpkg-deb -x "$out/$side"/package/*.deb "$out/$side/tree"
  done
  diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
  diff -r "$out/one/tree" "$out/two/tree" || true
  exit 1
fi
echo "ok: two builds of one commit in different folders give the same $(basename "$first")"

# The package is installed system-wide: two checks on one machine take their turns, the second
# waiting until the first has removed it again (the lock goes with this shell's end).
exec 9>/tmp/quavermimic-check-deb.lock
flock 9
if dpkg-query -W -f='${Status}' quavermimic 2>/dev/null | grep -q 'install ok installed'; then
  echo "removing a quavermimic package left installed before this test"
  dpkg -r quavermimic >/dev/null
fi
installed=1
dpkg -i "$deb" || fail "dpkg -i $deb"
files=$(dpkg -L quavermimic)

[ -x /usr/games/quavermimic ] || fail "no /usr/games/quavermimic"
[ "$(man -w 6 quavermimic 2>/dev/null)" = /usr/share/man/man6/quavermimic.6.gz ] ||
  fail "man does not find quavermimic(6)"

(cd /tmp && "$play_once" /usr/games)

# Playing must not have touched the package's files, nor added any beside them.
changed=$(dpkg -V quavermimic) || true
[ -z "$changed" ] || { echo "FAIL: files of the package changed:"; echo "$changed"; exit 1; }
extra=$(comm -13 <(echo "$files" | LC_ALL=C sort) \
  <(find /usr/lib/games/quavermimic /usr/share/games/quavermimic | LC_ALL=C sort))
[ -z "$extra" ] || { echo "FAIL: files appeared beside the game:"; echo "$extra"; exit 1; }

dpkg -r quavermimic >/dev/null || fail "dpkg -r"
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
echo "ok: package built, lintian --pedantic clean, reproducible, installed, played, removed without a trace"
