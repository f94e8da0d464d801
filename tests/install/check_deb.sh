#!/usr/bin/env bash
# check_deb.sh -- the Debian package as a distribution takes it: lintian --pedantic finds no error and
# no warning and the program is hardened; two builds of one commit, in different folders at different
# times, give byte-identical packages; and the package installs, plays once from /tmp and goes again
# without a trace (install_deb.sh), in a throwaway Debian root of this machine's release
# (scripts/release_root), never on this machine itself, whose packages stay as they were. Needs root
# (debootstrap, chroot); as anyone else, or where no such root can be made, it reports itself
# skipped (status 77) and says why.
# Usage: check_deb.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
play_once=$here/play_once.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: a Debian root to install the package in needs root"
  exit 77
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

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

# The package installs, plays once and goes again in a throwaway layer over a Debian root of this
# machine's release, with the package's dependencies and the player's tools installed in the kept
# root beforehand, and in a network namespace of its own, so that its X server meets no other.
skip() { echo "skipped: $*"; exit 77; }
release_root=$source_dir/scripts/release_root
# Inside a root that release_root made, no root is made again (it would need debootstrap and the
# archive there): the machine that made the root checks the package in one of its own.
[ ! -e /.quaver-root-made ] || skip "this is a Debian root made by scripts/release_root; the package is checked in a root of the machine's own"
release=$(. /etc/os-release && case ${PRETTY_NAME:-} in *sid*) echo sid ;; *) echo "${VERSION_CODENAME:-}" ;; esac)
case $release in
  bookworm | trixie | sid) ;;
  *) skip "no Debian root for this machine's release (${release:-unknown}): scripts/release_root makes bookworm, trixie and sid" ;;
esac
"$release_root" --path "$release" >"$out/root.log" 2>&1 ||
  { cat "$out/root.log"; skip "no $release root could be made (scripts/release_root)"; }

# This machine's packages are not the check's to change. What it has of quavermimic is found again
# the same afterwards; and from here on dpkg and apt asked here to install or remove anything fail
# the check (the root's own, inside it, are other programs: release_root gives the root its own PATH).
host_state() {
  dpkg-query -W -f='${Status} ${Version}\n' quavermimic 2>/dev/null || true
  ls -l --time-style=+%s /usr/games/quavermimic 2>/dev/null || true
}
host_before=$(host_state)
mkdir "$out/guard"
for tool in dpkg apt-get apt; do
  cat >"$out/guard/$tool" <<EOF
#!/bin/sh
for arg in "\$@"; do
  case \$arg in
    -i | --install | -r | --remove | -P | --purge | --unpack | --configure | install | remove | purge | reinstall | satisfy)
      echo "FAIL: $tool \$* would change this machine's packages" >&2
      exit 99 ;;
  esac
done
exec /usr/bin/$tool "\$@"
EOF
  chmod +x "$out/guard/$tool"
done
PATH=$out/guard:$PATH

depends=$(dpkg-deb --field "$deb" Depends)
tools="xvfb, xauth, xdotool, imagemagick, man-db"
(
  # One check at a time installs into the kept root.
  flock 9
  "$release_root" "$release" sh -c 'apt-get update -qq' >"$out/update.log" 2>&1 ||
    { cat "$out/update.log"; skip "the $release root cannot reach the Debian archive to install the dependencies"; }
  "$release_root" "$release" env DEBIAN_FRONTEND=noninteractive \
    apt-get satisfy -y -qq "$depends, $tools" >"$out/satisfy.log" 2>&1 ||
    { cat "$out/satisfy.log"; fail "the $release root cannot install the package's dependencies: $depends"; }
) 9>"$("$release_root" --path "$release").packages.lock" || exit $?

"$release_root" --throwaway --isolated --bind "$out" --bind "$here" "$release" \
  bash "$here/install_deb.sh" "$deb" || fail "installing, playing and removing the package in the $release root"

host_after=$(host_state)
[ "$host_before" = "$host_after" ] || {
  echo "FAIL: this machine's quavermimic package changed:"
  diff <(echo "$host_before") <(echo "$host_after") || true
  exit 1
}
echo "ok: package built, lintian --pedantic clean, reproducible, and in a throwaway $release root installed, played, removed without a trace; this machine's packages untouched"
