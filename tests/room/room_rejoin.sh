#!/usr/bin/env bash
# Three vorranet-sim players mid-game; cy's sim is killed (SIGKILL): ann and
# bob hear that cy left. cy's sim is started again in the same folder and
# joins the room again: it catches up in silence (nothing of the earlier
# game is heard again), and from there it hears the game as the others do,
# line for line, to the end; ann and bob hear that cy is back.
#   room_rejoin.sh VORRANET_SIM PROGRAM_DIR
set -u
source "$(dirname "$0")/../lib/room.sh" "$@"
room_three
kill -KILL "$cy_pid"
wait "$cy_pid" 2>/dev/null
room_until_said "$work/ann.trace" "cy has left the room" || fail "ann did not hear cy leave"
room_until_said "$work/bob.trace" "cy has left the room" || fail "bob did not hear cy leave"

# cy again, in the same folder: the room is in play, Enter takes the seat back.
room_start cy 3 cy2
room_keys cy 'key j\nkey enter\n'
room_until_said "$work/cy2.trace" "ann's room, in play" || fail "cy did not find the room again"
room_feed cy cy2
room_until_said "$work/ann.trace" "cy is back" || fail "ann did not hear cy come back"
room_until_said "$work/bob.trace" "cy is back" || fail "bob did not hear cy come back"
room_wait_end ann bob cy || fail "the game did not end"

room_same_game ann bob
# cy's second run: after the room's name, only the game from where it stood.
room_lines cy2 | sed -n "/^ann's room, in play\$/,\$p" | sed 1d | sed "$room_news" > "$work/cy2.lines"
n=$(wc -l < "$work/cy2.lines")
[ "$n" -gt 10 ] || fail "cy heard no more of the game"
grep -qxF "$room_first_question" "$work/cy2.lines" && fail "cy heard the game's start again"
tail -n "$n" "$work/ann.lines" | diff - "$work/cy2.lines" > "$work/cy2.diff" \
  || fail "cy heard another game after coming back: $(head -n 20 "$work/cy2.diff")"
echo "ok: cy killed and started again caught up in silence and heard the last $n of $(wc -l < "$work/ann.lines") lines as the others did"
