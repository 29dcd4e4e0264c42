#!/usr/bin/env bash
# A machine whose game went another way: dee, a listener of ann, bob and
# cy's room, is killed; bob's retained log is then forged with another
# state digest at one of bob's answers, and dee's sim, started again,
# catches up from it: its game stops with the clear spoken words, both logs
# kept in its data folder. The others ignore the forged log (said once) and
# play to the end, the same everywhere.
#   room_other_way.sh VORRANET_SIM PROGRAM_DIR
set -u
source "$(dirname "$0")/../lib/room.sh" "$@"
need_tools mosquitto_sub mosquitto_pub
room_three dee
touch "$work/hold"
room_asked ann bob cy > /dev/null || fail "the room did not stand still at a question"
kill -KILL "$dee_pid"
wait "$dee_pid" 2>/dev/null

log=$(room_retained bob) || fail "no retained log"
topic=${log%% *}
room=$(echo "$topic" | cut -d / -f 5)
# The first of bob's answers (seat 2) with another digest.
printf '%s\n' "${log#* }" | sed '2,${/^2 /{s/ [0-9a-f]*$/ 0123456789abcdef/;:done;n;b done}}' > "$work/forged.log"
cmp -s <(printf '%s\n' "${log#* }") "$work/forged.log" && fail "no answer of bob's to forge"
mosquitto_pub -h 127.0.0.1 -p "$broker_port" -u bob -P bob-pass -V 5 -q 1 -r -t "$topic" -f "$work/forged.log" \
  || fail "the forged log was not published"

# What dee's presence says from here on, each message in hex.
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -u ann -P ann-pass -V 5 -W 60 -F '%x' \
  -t "vorra/1/dee/room/$room/presence" > "$work/dee.presence" 2>/dev/null &
sub_pid=$!
end_at_exit sub_pid
room_start dee 4 dee2
room_keys dee 'key j\nkey enter\n'
room_feed dee dee2
other_way="the game on this machine went another way than the room's game, so it ends here, both logs are kept in the data folder"
room_until_said "$work/dee2.trace" "$other_way" || fail "dee did not say that its game went another way"
timeout 20 tail --pid="$dee_pid" -f /dev/null || fail "dee's game did not end"
# A listener who comes back is known by its user name, in a presence the
# others can read.
kill "$sub_pid" 2>/dev/null
here=$(printf 'vorra-presence 1\nstate here\nname dee\n' | od -An -v -tx1 | tr -d ' \n')
grep -q "^$here\$" "$work/dee.presence" || fail "dee came back with no presence the others can read"
[ -s "$work/dee/vorranet-$room-room.log" ] || fail "the room's log is not kept"
[ -s "$work/dee/vorranet-$room-here.log" ] || fail "this machine's log is not kept"
grep -q 0123456789abcdef "$work/dee/vorranet-$room-room.log" || fail "the room's log kept is not the one that came"
grep -q 'here digest' "$work/dee/vorranet-$room-here.log" || fail "the log kept here does not say where it went another way"

rm "$work/hold"
room_wait_end ann bob cy || fail "the game did not end"
for who in ann bob cy; do
  grep -q " speak[01] $other_way\$" "$work/$who.trace" && fail "$who's game ended too"
done
room_same_game ann bob cy
echo "ok: a machine whose game went another way stopped with its words and kept both logs; the others played on to the end alike"
