#!/usr/bin/env bash
# The real board game under Xvfb resumes a saved game whose player's name
# holds an escape sequence (ESC [ 2 J, which clears a terminal) and a C1
# control, three times:
#   1. standard output and standard error files: the name's controls are
#      printed as \xNN, and what SDL says on standard error reaches it;
#   2. standard output and standard error one pipe whose reader has gone
#      (vorra 2>&1 | a reader that has ended): the game goes on;
#   3. both on a terminal whose output is stopped (Ctrl+S): the game speaks
#      and plays all the same.
# Standard error is written to all along: SDL's disk audio driver says "You
# are using the SDL disk i/o audio driver!" there each time the sound device
# opens, the first time before the game says a word.
# The game log is how the last two are heard. Each game answers Escape with
# the turn's-end menu, and SIGTERM then ends it within five seconds, with
# status 0 and its settings written.
#   real_vorra_output_e2e.sh PROGRAM_DIR STOPPED_TERMINAL
set -u
bin=$1
stopped_terminal=$2
source "$(dirname "$0")/../lib/vorra_test.sh"
end_at_exit holder_pid
printf '#!/bin/sh\nexit 0\n' > "$work/zindle"
chmod +x "$work/zindle"
source "$(dirname "$0")/../lib/vorra.sh"
log="$data/vorralog.txt"
# fail_with_log MESSAGE: fails, with the log and how the game ended, if it
# has ($status_of is the process whose status is the game's).
fail_with_log() {
  local ending=""
  if ! kill -0 "$game_pid" 2>/dev/null; then wait "$status_of"; ending=" (the game ended with status $?)"; fi
  echo "--- game log:"; cat -v "$log" 2>/dev/null
  fail "$*$ending"
}

# The saved game: ann ESC [ 2 J and code 157 (U+009D, a C1 control), then the
# computer hal, both at the brisk rate of the settings; ann's turn is next.
{ i16 2; i16 2; i16 2; i16 0; i16 0
  seat "97 110 110 27 91 50 74 157" 14 100000 0
  seat "104 97 108" 0 90000 1
} > "$data/vorra.sav"
turn_line='ann\x1b[2J\x9d player  1 at space  14'
menu_line=" press e to exit game, s to save game, or r to resume game"

in_log() { tr -d '\r' 2>/dev/null < "$log" | grep -qxF -- "$1"; }
# Escape ends the title, waits while the turn is spoken, and at the turn's
# end opens the menu: pressed until the log has the menu's question.
to_the_menu() {
  for _ in $(seq 1 60); do
    in_log "$menu_line" && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    xdotool search --class vorra >/dev/null 2>&1 && press Escape
    sleep 1
  done
  return 1
}
# Each start finds settings of long ago and no log.
fresh_start() {
  rm -f "$log" "$work/audio.raw"
  touch -d 2001-01-01 "$data/vorra.cfg"
}
# ended_by_sigterm: SIGTERM ends the game within 5 s, with status 0 and the
# settings written anew.
ended_by_sigterm() {
  kill -TERM "$game_pid"
  for _ in $(seq 1 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail_with_log "SIGTERM did not end the game within 5 s"
  wait "$status_of"; local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail_with_log "the game ended with status $status"
  [ -n "$(find "$data/vorra.cfg" -newermt 2002-01-01)" ] || fail_with_log "the settings were not written"
  [ "$(sed -n 2p "$data/vorra.cfg" | tr -d '\r')" = " 12" ] || fail_with_log "the settings lost the rate"
}
# heard WHEN: the capture of SDL's disk audio is not silent. (That the log
# went on to the menu says already that each line was spoken to its end: the
# game logs a line, then speaks it and waits for its last sample.)
heard() {
  local peak
  peak=$(od -An -v -t d2 -w2 "$work/audio.raw" 2>/dev/null | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
  [ "$peak" -gt 1000 ] || fail_with_log "$1: nothing was heard (audio peak $peak)"
  echo "$1: audio peak $peak"
}

# 1. Into a file: the controls as \xNN, none of them raw.
fresh_start
start_game
status_of=$game_pid
to_the_menu || fail_with_log "the game never asked at the turn's end"
grep -qxF -- "$turn_line" "$work/out.txt" || fail "the name was not printed as $turn_line"
grep -q $'\x1b' "$work/out.txt" && fail "an ESC reached standard output"
grep -q $'\xc2\x9d' "$work/out.txt" && fail "a C1 control reached standard output"
ended_by_sigterm
grep -qF "You are using the SDL disk i/o audio driver!" "$work/err.txt" || fail "SDL's words never reached standard error"

# 2. Both into a pipe whose reader has gone. The FIFO is held open for reading
#    until the game has opened it, then closed: no reader is left.
fresh_start
mkfifo "$work/gone"
exec 7<>"$work/gone"
(cd "$work" && exec "$bin/vorra") >"$work/gone" 2>&1 7>&- &
game_pid=$!
status_of=$game_pid
for _ in $(seq 1 100); do
  [ "$(readlink "/proc/$game_pid/fd/1" 2>/dev/null)" = "$work/gone" ] && break
  sleep 0.05
done
exec 7>&-
to_the_menu || fail_with_log "with its reader gone, the game did not play to the turn's end"
heard "reader gone"
ended_by_sigterm

# 3. Standard output and standard error onto a terminal whose output is stopped.
fresh_start
(cd "$work" && exec "$stopped_terminal" --stderr "$work/game.pid" "$bin/vorra") 2>"$work/err.txt" &
holder_pid=$!
for _ in $(seq 1 100); do [ -s "$work/game.pid" ] && break; sleep 0.05; done
game_pid=$(cat "$work/game.pid")
status_of=$holder_pid
to_the_menu || fail_with_log "with its terminal stopped, the game did not play to the turn's end"
heard "terminal stopped"
ended_by_sigterm
holder_pid=""
echo "ok: controls printed visibly; a gone reader and a stopped terminal of standard output and error neither ended nor held the game"
