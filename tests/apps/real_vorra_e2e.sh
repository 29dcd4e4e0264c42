#!/usr/bin/env bash
# The real board game under Xvfb with SDL's disk audio driver, driven by
# xdotool: one player against the computer plays a turn and saves; the menu
# program is started; a second start resumes the game with the computer's
# turn, and leaving without saving leaves the no-game marker.
#   real_vorra_e2e.sh PROGRAM_DIR
set -u
bin=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- game output:"; cat "$work/out.txt" 2>/dev/null; echo "--- game errors:"; cat "$work/err.txt" 2>/dev/null; exit 1; }

cp "$bin"/*.wav "$work/"
# A stand-in for the menu: it notes that it was started, and where.
printf '#!/bin/sh\npwd >> "%s/menu-started"\n' "$work" > "$work/zindle"
chmod +x "$work/zindle"
mkdir -p "$work/home/Documents/corvanworks"
data="$work/home/Documents/corvanworks"
# Settings of an earlier run: a brisk speech rate keeps the test short.
printf ' 0\r\n 12\r\n 0\r\n' > "$data/vorra.cfg"
for _ in $(seq 1 10); do printf ' 95\r\n' >> "$data/vorra.cfg"; done

source "$(dirname "$0")/../lib/xvfb.sh"
start_xvfb || fail "Xvfb did not start"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

start_game() {
  : > "$work/out.txt"
  (cd "$work" && exec "$bin/vorra") >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  seen=0
}
# Waits until the game has said this line (its texts also go to standard
# output), after the lines already waited for.
wait_for_line() {
  for _ in $(seq 1 600); do
    n=$(grep -n -F -x -- "$1" "$work/out.txt" 2>/dev/null | awk -F: -v s="$seen" '$1 > s { print $1; exit }')
    if [ -n "$n" ]; then seen=$n; return 0; fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_for_match() {
  for _ in $(seq 1 600); do
    n=$(grep -n -E -- "$1" "$work/out.txt" 2>/dev/null | awk -F: -v s="$seen" '$1 > s { print $1; exit }')
    if [ -n "$n" ]; then seen=$n; return 0; fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
press() {
  local window
  window=$(xdotool search --class vorra | tail -n 1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$1"
}
say_then() { wait_for_line "$1" || fail "never heard: $1"; press "$2"; }
wait_end() {
  for _ in $(seq 1 150); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
  wait "$game_pid"; local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game exited with $status"
}

# First start: a new game of one player and the computer; a key ends the
# title music.
start_game
for _ in $(seq 1 100); do
  grep -qx "PC" "$work/out.txt" 2>/dev/null && break
  xdotool search --class vorra >/dev/null 2>&1 && press space
  sleep 0.3
done
wait_for_line "PC" || fail "no title lines"
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
say_then "press a number for the number of players" 1
say_then " is,  1, correct for the number of players?" y
say_then "Enter name of player number 1" a
press n; press n; press Return
say_then " is ann, correct for player number  1" y
say_then "ann do you wish to use this voice?" y
say_then "ann Do you want car INSURANCE?" y
say_then "ann Do you want to go to College?" y
say_then " Enter the name of the computer player or press enter " Return
wait_for_match "^ Is .* o k for the name of the computer player\? $" || fail "no computer name offered"
press y
wait_for_match "^ should .* the computer player use this voice\? $" || fail "no voice offered for the computer"
press y
say_then "Press Any Key to Start the Game" space
wait_for_line "ann player  1 at space  0" || fail "the first turn did not start"
say_then "press the f 1 key to repeat or the space bar to continue" Escape
say_then " press e to exit game, s to save game, or r to resume game" s
wait_for_line "game saved" || fail "the game was not saved"
wait_end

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
wait_end
[ "$(od -An -tx1 "$data/vorra.sav" | tr -d ' \n')" = "02000000" ] || fail "leaving did not leave the marker"
[ "$(wc -l < "$work/menu-started")" -eq 2 ] || fail "the menu was not started the second time"

[ -s "$work/audio.raw" ] || fail "no audio was captured"
peak=$(od -An -v -t d2 -w2 "$work/audio.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "the captured audio is silent (peak $peak)"
echo "ok: played, saved, resumed and left; audio peak $peak"
