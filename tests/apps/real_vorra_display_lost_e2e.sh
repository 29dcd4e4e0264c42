#!/usr/bin/env bash
# The real board game when its display goes away (the test's own Xvfb
# killed) in the middle of a game: it ends as on SIGTERM, at once, with
# status 0, writes vorra.cfg, leaves the saved game as it was and starts
# nothing. Once while it waits in silence at the end of a turn, just after
# the speech rate was changed (vorra.cfg then holds the new rate); once
# while it reads the instructions aloud.
#   real_vorra_display_lost_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"
source "$(dirname "$0")/../lib/vorra.sh"
menu_stand_in

# ends_as_on_a_signal WHAT: the display killed, the game ends as on a signal.
ends_as_on_a_signal() {
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  ends_quietly "the display gone $1"
}

# 1. Waiting at the end of the first turn, just after the rate was set.
start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
say_then "press the f 1 key to repeat or the space bar to continue" Control_L
wait_for_line "to adjust the speech rate, use the arrow keys and then press enter" \
  || fail "Control did not start the rate setting"
for _ in $(seq 1 3); do press Down; done
wait_for_line "9" || fail "the rate did not go down to 9"
press Return
wait_for_line "press the f 1 key to repeat or the space bar to continue" || fail "the turn's end was not said again"
sleep 2
ends_as_on_a_signal "at the turn's end"
[ "$(sed -n 2p "$data/vorra.cfg" | tr -d '\r')" = " 9" ] \
  || fail "vorra.cfg does not hold the rate set last: $(od -c "$data/vorra.cfg" | head -3)"
[ -e "$data/vorra.sav" ] && fail "a saved game was written"

# 2. Reading the instructions aloud, with a saved game on disk; the files
#    set far back in time, so that the write of vorra.cfg shows.
start_xvfb || fail "the second Xvfb did not start"
printf '\x02\x00\x00\x00' > "$data/vorra.sav"
touch -d 2001-01-01 "$data/vorra.cfg" "$data/vorra.sav"
saved_before=$(stat -c '%i %.9Y' "$data/vorra.sav")
start_game
skip_title
say_then "Would you like to read the instructions?" y
wait_for -F "Vorra game instructions." || fail "the instructions were not read"
sleep 1
ends_as_on_a_signal "during the instructions"
[ "$(stat -c %Y "$data/vorra.cfg")" -gt "$(date -d 2001-01-02 +%s)" ] || fail "vorra.cfg was not written"
[ "$(stat -c '%i %.9Y' "$data/vorra.sav")" = "$saved_before" ] || fail "the saved game was touched"
echo "ok: a display gone at the turn's end or during the instructions ends the game as a signal does"
