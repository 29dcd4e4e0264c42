#!/usr/bin/env bash
# The real board game under Xvfb with SDL's disk audio driver, driven by
# xdotool: one player against the computer plays a turn and saves; the menu
# program is started; a second start resumes the game with the computer's
# turn, and leaving without saving leaves the no-game marker.
#   real_vorra_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"

# A stand-in for the menu: it notes that it was started, and where.
printf '#!/bin/sh\npwd >> "%s/menu-started"\n' "$work" > "$work/zindle"
chmod +x "$work/zindle"
source "$(dirname "$0")/../lib/vorra.sh"

# First start: a new game of one player and the computer.
start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
say_then "press the f 1 key to repeat or the space bar to continue" Escape
say_then " press e to exit game, s to save game, or r to resume game" s
wait_for_line "game saved" || fail "the game was not saved"
game_ends 15 "saved"

[ -s "$data/vorra.sav" ] || fail "no saved game in $data"
[ "$(od -An -tx1 -N4 "$data/vorra.sav" | tr -d ' ')" != "02000000" ] || fail "the saved game is the marker"
[ "$(sed -n 2p "$data/vorra.cfg" | tr -d '\r')" = " 12" ] || fail "vorra.cfg does not keep the rate: $(od -c "$data/vorra.cfg" | head -2)"
grep -q "^The game of Vorra " "$data/vorralog.txt" || fail "no game log header"
grep -q "ann player  1 at space  0" "$data/vorralog.txt" || fail "the turn is not in the log"
for _ in $(seq 1 50); do [ -s "$work/menu-started" ] && break; sleep 0.1; done
[ "$(cat "$work/menu-started")" = "$work" ] || fail "the menu was not started in $work"

# Second start: the saved game resumes with the computer's turn.
start_game
wait_for_line " getting saved game " || fail "the saved game was not resumed"
wait_for_line "YOU spin" || fail "no spin after resuming"
grep -q " player  2 at space  0" "$work/out.txt" || fail "the resumed game did not go on with seat 2"
say_then "press the f 1 key to repeat or the space bar to continue" Escape
say_then " press e to exit game, s to save game, or r to resume game" e
game_ends 15 "left"
[ "$(od -An -tx1 "$data/vorra.sav" | tr -d ' \n')" = "02000000" ] || fail "leaving did not leave the marker"
[ "$(wc -l < "$work/menu-started")" -eq 2 ] || fail "the menu was not started the second time"

[ -s "$work/audio.raw" ] || fail "no audio was captured"
peak=$(od -An -v -t d2 -w2 "$work/audio.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "the captured audio is silent (peak $peak)"
echo "ok: played, saved, resumed and left; audio peak $peak"
