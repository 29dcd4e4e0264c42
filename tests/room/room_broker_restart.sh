#!/usr/bin/env bash
# Three vorranet-sim players mid-game; the broker is killed (SIGKILL) and
# started again: every machine hears the connection lost and back, the
# answer given meanwhile is kept until the room can take it, and the game
# goes on to its end the same on every machine, nothing lost or doubled.
# No machine spins while the broker is away: their CPU time over the outage
# stays small.
#   room_broker_restart.sh VORRANET_SIM PROGRAM_DIR
set -u
source "$(dirname "$0")/../lib/room.sh" "$@"
need_tools mosquitto_sub
room_three
# Mid-game, the answers held: the room stands still at one seat's question.
touch "$work/hold"
asked=$(room_asked ann bob cy) || fail "the room did not stand still at a question"
# What the broker holds is saved before it is killed: the room's log as it
# stands (its last line).
last=$(room_retained ann 2> "$work/sub.err" | sed "/^$/d" | tail -n 1)
[ -n "$last" ] || fail "no retained log: $(cat "$work/sub.err")"
wait_broker_saved "$last" || fail "the broker did not save the log"

cpu_before=$(room_cpu ann bob cy)
kill_broker
for who in ann bob cy; do
  # The machine whose seat is asked hears it once it has its answer.
  [ "$who" = "$asked" ] && continue
  room_until_said "$work/$who.trace" "the connection to the server is lost, trying again" \
    || fail "$who did not hear the connection lost"
done
rm "$work/hold"
room_until_said "$work/$asked.trace" "the connection to the server is lost, trying again" \
  || fail "$asked did not hear the connection lost"
sleep 3
cpu_away=$(($(room_cpu ann bob cy) - cpu_before))
restart_broker || fail "the broker did not start again"
for who in ann bob cy; do
  room_until_said "$work/$who.trace" "the connection is back" || fail "$who did not hear the connection back"
done
room_wait_end ann bob cy || fail "the game did not end"

# Clock ticks of the three sims (100 a second) over an outage of more than
# 3 s: a busy loop takes hundreds.
[ "$cpu_away" -lt 30 ] || fail "the machines took $cpu_away ticks of CPU while the broker was away"
room_same_game ann bob cy
echo "ok: the broker killed and started again mid-game: $(wc -l < "$work/ann.lines") lines the same everywhere, $cpu_away ticks of CPU over the outage"
