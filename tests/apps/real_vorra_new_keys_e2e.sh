#!/usr/bin/env bash
# The real board game under Xvfb, driven by xdotool: Space while the first
# turn's opening line is spoken cuts it and is spent (the turn's end still
# waits), 1 at the turn's end says where the first player stands, W the
# standings, 3 that there is no such player, and the wait goes on to the
# Escape menu.
#   real_vorra_new_keys_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/zindle"
chmod +x "$work/zindle"
source "$(dirname "$0")/../lib/vorra.sh"

start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
# The opening line of the turn is being spoken: Space cuts it.
press space
say_then "press the f 1 key to repeat or the space bar to continue" 1
# The Space was spent on the cut: nothing went on to the computer's turn.
wait_for -E '^ann player  1 has .* dollars\. (at the start|on space .*)\..* no stock\.$' ||
  fail "no status of player 1"
grep -q " player  2 at space" "$work/out.txt" && fail "the cutting key ended the turn's wait"
press w
wait_for -E '^ann has .* dollars,( at the start| on space .*)$' || fail "no standings"
press 3
wait_for -E 'no player' || fail "a number with no player said nothing"
leave_before_the_computers_turn
echo "ok: cut, status, standings and no such player on the real window"
