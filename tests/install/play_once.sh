#!/usr/bin/env bash
# play_once.sh -- plays an installed game once, as a player would start it from a menu or a shell:
# the command `quavermimic` found on PATH, started from an unrelated, empty folder, under a private Xvfb
# with sound going to a file. Passes when the announcement and the keyboard appear, Esc ends the game
# with status 0, and the game has written nothing into its folder or the home folder.
# Usage: play_once.sh COMMAND_DIR   (the folder that holds the launcher, e.g. PREFIX/games)
set -euo pipefail

command_dir=$1
[ -x "$command_dir/quavermimic" ] || { echo "FAIL: no launcher $command_dir/quavermimic"; exit 1; }

# Generous limits: this has to pass on a loaded machine. None of them measures the game's speed.
patience=90 # seconds for each thing awaited

work=$(mktemp -d)
xvfb_pid=
game_pid=
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$work/game.log" ]; then
    echo "--- the game's output:"
    cat "$work/game.log"
  fi
  exit 1
}

# until_true SECONDS WHAT COMMAND...: runs COMMAND every 0.2 s until it succeeds; fails the test with
# WHAT if the limit passes or the game has ended meanwhile.
until_true() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid" && status=0 || status=$?
      game_pid=
      fail "the game ended (status $status) while waiting for $what"
    fi
    [ $SECONDS -lt $deadline ] || fail "no $what within $limit s"
    sleep 0.2
  done
}

# A screen exactly the game's size, so that full screen shows the picture at the origin.
Xvfb -displayfd 9 -screen 0 640x480x24 -noreset -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_known() { grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; }
until_true "$patience" "Xvfb display" display_known
display=":$(cat "$work/display")"

mkdir "$work/elsewhere" "$work/home"
(
  cd "$work/elsewhere"
  exec env -i PATH="$command_dir:/usr/bin:/bin" HOME="$work/home" DISPLAY="$display" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" SDL_DISKAUDIODELAY=46 \
    quavermimic
) >"$work/game.log" 2>&1 &
game_pid=$!

window=
find_window() {
  window=$(DISPLAY=$display xdotool search --name '^Untitled$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
until_true "$patience" 'window titled "Untitled"' find_window

# shot takes a screenshot; measure maxima|mean WxH+X+Y gives the grey level 0..1 of a part of it.
shot() { DISPLAY=$display import -window root "$work/shot.png" 2>/dev/null; }
measure() { convert "$work/shot.png" -crop "$2" +repage -colorspace gray -format "%[fx:$1]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The announcement ("Generating song...", then "Get ready...") is white text on row 12, columns 30 to 47;
# columns 35 to 45 hold text in both.
announcement_shown() { shot && above "$(measure maxima 88x16+272+176)" 0.9; }
until_true "$patience" "announcement on row 12" announcement_shown

# The keyboard picture comes from data/ beside the program: the C key's face must be light.
keyboard_shown() { shot && above "$(measure mean 40x112+116+343)" 0.6; }
until_true "$patience" "keyboard picture" keyboard_shown

DISPLAY=$display xdotool key --window "$window" Escape 2>>"$work/xdotool.log"

# The game is meant to end now, so its ending is awaited here rather than treated as a failure.
deadline=$((SECONDS + patience))
while kill -0 "$game_pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the game did not end within $patience s of Esc"
  sleep 0.2
done
wait "$game_pid" && status=0 || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status after Esc, not 0"

[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the current folder: $(ls -A "$work/elsewhere")"
[ -z "$(ls -A "$work/home")" ] || fail "the game wrote into the home folder: $(ls -A "$work/home")"
echo "ok: played from $command_dir, announcement and keyboard shown, Esc gave status 0, nothing written"
