#!/usr/bin/env bash
# The real board game under Xvfb, a name typed fast: every key counts. Once
# typed by xdotool with 5 ms between the keys; once with 12 ms between them
# while the game is stopped (as on a busy machine), so that all the keys
# reach the window at one go; once a letter twice, 12 ms apart.
#   real_vorra_fast_keys.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"
source "$(dirname "$0")/../lib/vorra.sh"

focus() {
  local window
  window=$(xdotool search --class vorra | tail -n 1)
  [ -n "$window" ] || fail "no window"
  xdotool windowfocus --sync "$window" 2>/dev/null
}
# entered HOW NAME: after the name's prompt, NAME is typed as HOW says and
# Enter pressed; the game must ask about exactly that name. Then n: the
# name is asked for again.
entered() {
  wait_for_line "Enter name of player number 1" || fail "no name prompt"
  focus
  case $1 in
    running) xdotool type --delay 5 "$2" ;;
    stopped)
      kill -STOP "$game_pid"
      xdotool type --delay 12 "$2"
      kill -CONT "$game_pid" ;;
    twice) xdotool key --delay 12 "$2" "$2" ;;
  esac
  press Return
  wait_for -E '^ is .*, correct for player number  1$' || fail "no name confirmation"
  local heard
  heard=$(sed -n "${seen}p" "$work/out.txt")
  local name=$2
  [ "$1" = twice ] && name=$2$2
  [ "$heard" = " is $name, correct for player number  1" ] || fail "typed $name ($1), heard: $heard"
  press n
}

start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
say_then "press a number for the number of players" 1
say_then " is,  1, correct for the number of players?" y
entered running abbccddeeffgghhiijjkkll
entered stopped mmnnoopp
entered twice q
echo "ok: every key of names typed 5 ms apart, 12 ms apart while the game was stopped, and a letter twice 12 ms apart"
