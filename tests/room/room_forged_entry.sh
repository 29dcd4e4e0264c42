#!/usr/bin/env bash
# Forged entries in a room of three vorranet-sim players, the room standing
# still at a seat's question: (a) a client logged in as ann publishes an
# entry for bob's seat on bob's topic: the broker's access rule refuses it
# and no machine hears anything of it; (b) on ann's own topic, an entry for
# bob's seat and one of ann's with a wrong hash: every machine ignores them
# and says so once. The game then goes on to its end the same everywhere.
#   room_forged_entry.sh VORRANET_SIM PROGRAM_DIR
set -u
source "$(dirname "$0")/../lib/room.sh" "$@"
need_tools mosquitto_sub mosquitto_pub
sub_pid=""
end_at_exit sub_pid
room_three
touch "$work/hold"
room_asked ann bob cy > /dev/null || fail "the room did not stand still at a question"

log=$(room_retained ann) || fail "no retained log"
room=$(printf '%s\n' "$log" | head -n 1 | cut -d / -f 5)
read -r seq prev < <(printf '%s\n' "$log" | sed '1s/^[^ ]* //' | room_next) || fail "the log did not read"
ignored=$(grep -h -c " speak[01] an entry that does not fit the game was ignored\$" "$work"/*.trace | paste -sd+ | bc)
[ "$ignored" = 0 ] || fail "an entry was ignored before any was forged"
digest=0123456789abcdef
pub() { mosquitto_pub -h 127.0.0.1 -p "$broker_port" -u ann -P ann-pass -V 5 -q 1 -t "$1" -m "$2" 2>> "$work/pub.err"; }

# (a) On bob's topic: the broker drops it; a client of cy's hears nothing.
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -u cy -P cy-pass -t "vorra/1/bob/room/$room/entry" -v > "$work/heard" &
sub_pid=$!
sleep 0.5
pub "vorra/1/bob/room/$room/entry" "vorra-entry 1 $seq $prev 2 13 - $digest"
sleep 1
kill "$sub_pid"
wait "$sub_pid" 2>/dev/null
sub_pid=""
[ ! -s "$work/heard" ] || fail "the broker let ann write on bob's topic: $(cat "$work/heard")"
grep -q "Not authorized" "$work/pub.err" || fail "the broker did not refuse it: $(cat "$work/pub.err")"
sleep 0.5
ignored=$(grep -h -c " speak[01] an entry that does not fit the game was ignored\$" "$work"/*.trace | paste -sd+ | bc)
[ "$ignored" = 0 ] || fail "a machine heard the refused entry"

# (b) On ann's own topic: bob's seat, then ann's seat with a wrong hash.
pub "vorra/1/ann/room/$room/entry" "vorra-entry 1 $seq $prev 2 13 - $digest"
pub "vorra/1/ann/room/$room/entry" "vorra-entry 1 $seq $(printf %064d 0) 1 13 - $digest"
for who in ann bob cy; do
  room_until_said "$work/$who.trace" "an entry that does not fit the game was ignored" 50 && continue
  # The machine whose seat is asked hears it at its answer.
  rm -f "$work/hold"
  room_until_said "$work/$who.trace" "an entry that does not fit the game was ignored" || fail "$who did not say the entry was ignored"
done
rm -f "$work/hold"
room_wait_end ann bob cy || fail "the game did not end"

for who in ann bob cy; do
  n=$(grep -c " speak[01] an entry that does not fit the game was ignored\$" "$work/$who.trace")
  [ "$n" = 1 ] || fail "$who said $n times that an entry was ignored"
done
room_same_game ann bob cy
echo "ok: an entry on another's topic refused by the broker, unheard; one for another's seat and one with a wrong hash ignored and said once on each machine; the game the same everywhere"
