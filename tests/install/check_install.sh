#!/usr/bin/env bash
# check_install.sh -- installs the built game into a fresh prefix and checks it as a desktop and a
# distribution would see it: the layout, the hardened program, the menu entry, the icons, the metainfo,
# the licence and the manual page, then plays it once from another folder and checks that playing
# changed nothing in the installed tree.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail

build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

game=$prefix/lib/games/quavermimic
share=$prefix/share/games/quavermimic
for file in "$game/quavermimic" "$prefix/games/quavermimic"; do
  [ -f "$file" ] && [ -x "$file" ] || fail "$file is missing or not executable"
done
# The pictures and sounds live under share/games; the game finds them through data/ beside it, a
# relative link that holds under any prefix.
for note in 00 c1 d1 e1 f1 g1 a1 b1 c2; do
  [ -s "$share/_$note.jpg" ] || fail "picture $share/_$note.jpg is missing"
done
for note in c1 d1 e1 f1 g1 a1 b1 c2; do
  [ -s "$share/$note.wav" ] || fail "sound $share/$note.wav is missing"
done
link=$(readlink "$game/data") || link=
case $link in
  /*|'') fail "$game/data is not a relative link (it is '${link:-no link}')" ;;
  *) [ "$(cd "$game/data" 2>/dev/null && pwd -P)" = "$(cd "$share" && pwd -P)" ] || fail "$game/data leads to $link, not $share" ;;
esac
in_lib=$(find "$prefix/lib" \( -name '*.jpg' -o -name '*.wav' \) -print)
[ -z "$in_lib" ] || fail "pictures or sounds under lib/: $in_lib"

# The program is built as distributions harden theirs: PIE, full RELRO, stack protector and, when
# optimized, fortified functions.
program=$game/quavermimic
readelf -hW "$program" | grep -q 'Type: *DYN' || fail "$program is not position-independent"
readelf -lW "$program" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
readelf -dW "$program" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "$program binds lazily (no -z now)"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
if [ "$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" != Debug ]; then
  grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "$program calls no fortified functions"
fi

# The menu entry and the software centre's record.
desktop=$prefix/share/applications/quavermimic.desktop
# AppStream finds the record by its id: the file is named after the id it holds.
shopt -s nullglob
records=("$prefix"/share/metainfo/*.metainfo.xml)
shopt -u nullglob
[ ${#records[@]} -eq 1 ] || fail "expected one metainfo file, found: ${records[*]-none}"
metainfo=${records[0]}
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo of $id is named $(basename "$metainfo")"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" >"$prefix/appstream.txt" 2>&1 ||
  { cat "$prefix/appstream.txt"; fail "appstreamcli rejects $metainfo"; }
rm -f "$prefix/appstream.txt"

# They must name what was installed: the command, the icon, the desktop file, and the window's
# class that docks match the window to its entry by (the same as the entry's file name).
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = quavermimic ] || fail "Exec is '$(entry Exec)', not the launcher quavermimic"
[ "$(entry Icon)" = quavermimic ] || fail "Icon is '$(entry Icon)', not quavermimic"
[ "$(entry StartupWMClass)" = quavermimic ] || fail "StartupWMClass is '$(entry StartupWMClass)', not quavermimic"
grep -q '<launchable type="desktop-id">quavermimic.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch quavermimic.desktop"

# Each icon is as big as its folder says, and the scalable one is an SVG document.
icons=$prefix/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/quavermimic.png
  got=$(identify -format '%m %wx%h' "$png" 2>&1) || got="unreadable: $got"
  [ "$got" = "PNG ${size}x${size}" ] || fail "$png: $got"
done
svg=$icons/scalable/apps/quavermimic.svg
head -c 200 "$svg" | grep -q '<svg ' || fail "$svg is not an SVG document"

# The licence: MIT for the game, the console font's own notice for the glyphs made from it.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:[A-Z]*=//p' "$build/CMakeCache.txt")
/usr/bin/python3 "$here/check_licence.py" "$prefix/share/doc/quavermimic/copyright" "$source_dir/LICENSE" \
  "$metainfo" /usr/share/doc/console-setup-linux/copyright.fonts.gz || fail "the licence"

# The manual page renders without complaint from man.
page=$prefix/share/man/man6/quavermimic.6.gz
if [ -s "$page" ]; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
  LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' || fail "$page does not render"
else
  fail "$page is missing"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }

# Play once from elsewhere; the installed tree must be the same afterwards.
listing() { (cd "$prefix" && find . -printf '%p %s %m\n' | LC_ALL=C sort); }
before=$(listing)
"$here/play_once.sh" "$prefix/games"
[ "$before" = "$(listing)" ] || { echo "FAIL: playing changed the installed tree"; diff <(echo "$before") <(listing); exit 1; }
echo "ok: installed into a fresh prefix, validated and played"
