#!/usr/bin/env bash
# The real board game under Xvfb, told to end (SIGTERM, SIGHUP, SIGINT)
# while it says its last words: after Escape and s, during "game saved";
# after Escape and e, during the closing words. It ends at once with status
# 0 and starts nothing (the menu beside it notes that it ran); vorra.cfg
# holds the speech rate set just before (so it was written at the end); the
# saved game is the one just saved, or the "no game" marker.
#   real_vorra_signal_ending_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"
source "$(dirname "$0")/../lib/vorra.sh"
menu_stand_in
brisk=$(cat "$data/vorra.cfg")

# At the end of a turn: the speech rate 20 steps down (slow, so the last
# words last), then Escape and the key given.
slow_down_then() {
  say_then "press the f 1 key to repeat or the space bar to continue" Control_L
  wait_for_line "to adjust the speech rate, use the arrow keys and then press enter" \
    || fail "Control did not start the rate setting"
  for _ in $(seq 1 20); do press Down; done
  wait_for_line "-8" || fail "the rate did not go down to -8"
  press Return
  # The rate setting forgets the keys typed before its end: Escape once
  # the turn's last words are said again.
  say_then "press the f 1 key to repeat or the space bar to continue" Escape
  say_then " press e to exit game, s to save game, or r to resume game" "$1"
}

# ends_at_once SIGNAL: the game ends at once (its closing words alone last
# longer than ends_quietly waits), starts nothing, and has kept the rate.
ends_at_once() {
  kill -"$1" "$game_pid"
  ends_quietly "SIG$1"
  [ "$(sed -n 2p "$data/vorra.cfg" | tr -d '\r')" = "-8" ] \
    || fail "SIG$1: vorra.cfg does not hold the rate set last: $(od -c "$data/vorra.cfg" | head -3)"
}

# 1. A new game, saved: the saved game stays, and is the game for the rest.
start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
slow_down_then s
wait_for_line "game saved" || fail "the game was not saved"
ends_at_once TERM
[ "$(od -An -tx1 -N4 "$data/vorra.sav" | tr -d ' ')" != "02000000" ] || fail "SIGTERM: no saved game"
cp "$data/vorra.sav" "$work/saved-game"

# 2. The rest of the table, each on the saved game resumed.
for row in "s HUP" "s INT" "e TERM" "e HUP" "e INT"; do
  read -r key sig <<<"$row"
  cp "$work/saved-game" "$data/vorra.sav"
  printf '%s' "$brisk" > "$data/vorra.cfg"
  start_game
  skip_title
  wait_for_line " getting saved game " || fail "$row: the saved game was not resumed"
  slow_down_then "$key"
  if [ "$key" = s ]; then
    wait_for_line "game saved" || fail "$row: the game was not saved"
  else
    wait_for_line "Thank you for playing P C vorra By Tav Corvan" || fail "$row: no closing words"
  fi
  ends_at_once "$sig"
  marker=$(od -An -tx1 "$data/vorra.sav" | tr -d ' \n')
  if [ "$key" = s ]; then
    [ "$marker" != "02000000" ] || fail "$row: the saved game is the marker"
  else
    [ "$marker" = "02000000" ] || fail "$row: leaving did not leave the marker"
  fi
done
echo "ok: SIGTERM, SIGHUP and SIGINT during the last words of s and e end the game at once, start nothing and keep the settings"
