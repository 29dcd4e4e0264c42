#!/usr/bin/env bash
# vorranet-sim against a broker of the test's own: ann creates a room, bob
# joins it from a second sim, ann starts it and both hear the game's first
# question; an answer forged by bob's machine for ann's seat is refused by the
# broker or ignored; the passwords are in nobody's trace; a server that is
# not there is said with what was tried.
#   vorranet_sim_e2e.sh VORRANET_SIM PROGRAM_DIR
set -u
sim=$1
program_dir=$2
source "$(dirname "$0")/../lib/scratch.sh"
source "$(dirname "$0")/../lib/broker.sh"
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.trace; do echo "--- $f"; cat "$f"; done
  exit 1
}
need_tools mosquitto_pub mosquitto_sub sha256sum
start_broker ann:Ann-secret-1 bob:Bob-secret-2 || fail "the broker did not start"

# A game folder for each player: the sounds, and the settings that name the
# server (no documents folder: the data folder is the current one).
player_dir() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp "$program_dir"/*.wav "$dir"/
  printf '0\r\n0\r\nhost=127.0.0.1\nport=%s\nuser=%s\npassword=%s\n' "$broker_port" "$1" "$2" > "$dir/vorranet.ini"
  chmod 600 "$dir/vorranet.ini"
}
player_dir ann Ann-secret-1
player_dir bob Bob-secret-2

# until_said FILE TEXT: waits (20 s at most) until the trace has spoken TEXT.
until_said() {
  for _ in $(seq 200); do
    grep -q " speak[01] $2\$" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# ann's keys come as the test gives them (she starts once bob has asked).
mkfifo "$work/ann.in"
"$sim" --dir "$work/ann" --no-documents --interactive --seed 1 < "$work/ann.in" > "$work/ann.trace" 2> "$work/ann.err" &
ann_pid=$!
end_at_exit ann_pid
exec 3> "$work/ann.in"
printf 'key c\ntype ann\nkey enter\nkey y\nkey y\n' >&3
until_said "$work/ann.trace" "press enter to start the game" || fail "ann's room did not open"

printf 'key j\nkey enter\ntype bob\nkey enter\nkey y\nkey y\nkey s\n' > "$work/bob.script"
# Interactive, for a trace written as it goes; the keys from the file.
"$sim" --dir "$work/bob" --no-documents --interactive --seed 2 < "$work/bob.script" > "$work/bob.trace" 2> "$work/bob.err" &
bob_pid=$!
end_at_exit bob_pid
until_said "$work/bob.trace" "ann's room" || fail "bob did not hear ann's room"
until_said "$work/bob.trace" "waiting for ann to start the game" || fail "bob did not wait for the start"

printf 'key enter\nkey n\n' >&3
until_said "$work/ann.trace" "bob asks for a seat" || fail "ann did not hear bob ask"
until_said "$work/ann.trace" "ann Do you want car INSURANCE?" || fail "ann's game did not start"
until_said "$work/bob.trace" "ann Do you want car INSURANCE?" || fail "bob's game did not start"

# bob's machine forges ann's answer: on ann's topic the broker refuses it;
# on bob's own, well formed and chained to the start, the machines ignore it
# (it is not bob's seat) and say so once.
sub() { mosquitto_sub -p "$broker_port" -u bob -P Bob-secret-2 "$@"; }
room=$(sub -t 'vorra/1/ann/lobby/+' -C 1 -W 5 -v | sed -n 's|^vorra/1/ann/lobby/\([a-z2-7]*\) .*|\1|p')
[ -n "$room" ] || fail "no room in the lobby"
prev=$(sub -t "vorra/1/ann/room/$room/start" -C 1 -W 5 -N | sha256sum | cut -d' ' -f1)
forged="vorra-entry 1 1 $prev 1 13 - 0123456789abcdef"
for topic in "vorra/1/ann/room/$room/entry" "vorra/1/bob/room/$room/entry" "vorra/1/bob/room/$room/entry"; do
  mosquitto_pub -p "$broker_port" -u bob -P Bob-secret-2 -q 1 -t "$topic" -m "$forged" 2>/dev/null
done
until_said "$work/bob.trace" "an entry that does not fit the game was ignored" || fail "bob's machine took the forged entry"
sleep 0.5
[ "$(grep -c " speak[01] an entry that does not fit the game was ignored\$" "$work/bob.trace")" = 1 ] \
  || fail "the forged entries were said more than once"

# The passwords: in the settings files only, owner-only, never traced.
for who in ann bob; do
  [ "$(stat -c %a "$work/$who/vorranet.ini")" = 600 ] || fail "$who's settings are readable by others"
done
if grep -l -e Ann-secret-1 -e Bob-secret-2 "$work"/*.trace "$work"/*.err; then fail "a password was traced"; fi

# A server that is not there: said with what was tried.
kill -KILL "$ann_pid" "$bob_pid"
port=$broker_port
stop_broker
printf 'key esc\n' > "$work/gone.script"
timeout 20 "$sim" --dir "$work/ann" --no-documents --script "$work/gone.script" > "$work/gone.trace" 2>&1
grep -q " speak[01] the server 127.0.0.1 at port $port cannot be reached\$" "$work/gone.trace" \
  || fail "the missing server was not said"
grep -q " speak[01] Exiting program\$" "$work/gone.trace" || fail "escape did not leave"
echo "ok: a room created, joined from a second sim and started; a forged answer ignored; passwords never traced; a missing server said"
