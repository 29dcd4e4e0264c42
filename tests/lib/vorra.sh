# Sourced by the scripts that drive the real board game under Xvfb, once
# $work, $bin (the program folder) and fail are set: prepares $work with the
# sounds and a home whose data folder ($data) holds brisk settings, and gives
# the steps that start the game, hear it (it also prints what it says, into
# $work/out.txt) and press its keys.

cp "$bin"/vorra*.wav "$work/"
data="$work/home/Documents/corvanworks"
mkdir -p "$data"
# Settings of an earlier run: a brisk speech rate keeps the way short.
printf ' 0\r\n 12\r\n 0\r\n' > "$data/vorra.cfg"
for _ in $(seq 1 10); do printf ' 95\r\n' >> "$data/vorra.cfg"; done
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb || fail "Xvfb did not start"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

# menu_stand_in: a `zindle` beside the game that notes each start, a line
# in $work/menu-started.
menu_stand_in() {
  printf '#!/bin/sh\necho started >> "%s/menu-started"\n' "$work" > "$work/zindle"
  chmod +x "$work/zindle"
}
# game_ends SECONDS WHAT: the game has ended within SECONDS, with status 0.
game_ends() {
  for _ in $(seq 1 $(( $1 * 10 ))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$2: the game did not end"
  wait "$game_pid"; local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "$2: the game exited with $status"
}
# ends_quietly WHAT: the game (told to end) has ended within 5 seconds, and
# a second later the menu stand-in has still not run.
ends_quietly() {
  game_ends 5 "$1"
  sleep 1
  [ -e "$work/menu-started" ] && fail "$1: the menu was started"
  return 0
}

# The tagged values of a saved game: i16 and i32 write one number, seat one
# seat: seat "CODES" POSITION CASH CAR_INSURED [NOTES], its name as
# Windows-1252 codes, at the brisk rate of the settings.
i16() { printf "\\x02\\x00\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
i32() { printf "\\x03\\x00"; local k; for k in 0 1 2 3; do printf "\\x$(printf %02x $(($1 >> 8 * k & 255)))"; done; }
seat() {
  local -a codes=($1)
  local c field
  i32 ${#codes[@]}
  for c in "${codes[@]}"; do i16 "$c"; done
  i16 "$2"; i32 "$3"; i32 0
  # insurances, children, notes, stock, lost turn, voice, rate
  for field in 0 "$4" 0 0 "${5:-0}" 0 0 0 12; do i16 "$field"; done
}

# leave_before_the_computers_turn: Escape at the first turn's end and e at
# the menu end the game, and the computer (player 2) never had its turn.
leave_before_the_computers_turn() {
  press Escape
  say_then " press e to exit game, s to save game, or r to resume game" e
  game_ends 15 "left"
  grep -q " player  2 at space" "$work/out.txt" && fail "the computer's turn came before the Escape menu"
  return 0
}

start_game() {
  rm -f "$work/audio.raw"
  : > "$work/out.txt"
  (cd "$work" && exec "$bin/vorra") >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  seen=0
}
# Waits for the next line the game says, after those already waited for,
# that matches: grep's -F -x for a whole line, -E for a pattern.
wait_for() {
  local n
  for _ in $(seq 1 600); do
    n=$(grep -n "$1" -- "$2" "$work/out.txt" 2>/dev/null | awk -F: -v s="$seen" '$1 > s { print $1; exit }')
    if [ -n "$n" ]; then seen=$n; return 0; fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_for_line() { wait_for -Fx "$1"; }
press() {
  local window
  window=$(xdotool search --class vorra | tail -n 1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$1"
}
say_then() { wait_for_line "$1" || fail "never heard: $1"; press "$2"; }
# A key ends the title music; the title lines follow.
skip_title() {
  for _ in $(seq 1 100); do
    grep -qx "PC" "$work/out.txt" 2>/dev/null && break
    xdotool search --class vorra >/dev/null 2>&1 && press space
    sleep 0.3
  done
  wait_for_line "PC" || fail "no title lines"
}
# From the number of players to the first turn: ann against the computer.
set_up_ann_and_the_computer() {
  say_then "press a number for the number of players" 1
  say_then " is,  1, correct for the number of players?" y
  say_then "Enter name of player number 1" a
  press n; press n; press Return
  say_then " is ann, correct for player number  1" y
  say_then "ann do you wish to use this voice?" y
  say_then "ann Do you want car INSURANCE?" y
  say_then "ann Do you want to go to College?" y
  say_then " Enter the name of the computer player or press enter " Return
  wait_for -E '^ Is .* o k for the name of the computer player\? $' || fail "no computer name offered"
  press y
  wait_for -E '^ should .* the computer player use this voice\? $' || fail "no voice offered for the computer"
  press y
  say_then "Press Any Key to Start the Game" space
  wait_for_line "ann player  1 at space  0" || fail "the first turn did not start"
}
