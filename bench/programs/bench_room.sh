#!/usr/bin/env bash
# A room's budgets, three vorranet-sim players through a broker of the
# script's own over loopback:
#  - from a key taken at the acting machine to the same next line spoken at
#    another machine, every answer of a whole game, median and worst
#    (budget: 30 ms and 60 ms); on the simulated platform, each trace line
#    stamped in real time as it is written, so the audio output's own delay
#    (bench_first_sound) is not in it;
#  - a machine that rejoins the finished game's room: from the Enter that
#    takes its seat again (connect, retained log, catch-up) to the first
#    line it hears after (budget: 0.5 s);
#  - the CPU of the machines that wait for another player's key, over 5 s
#    (budget: under 1 % of one core each).
#   bench_room.sh VORRANET_SIM PROGRAM_DIR
set -u
skip_status=0
source "$(dirname "$0")/../../tests/lib/room.sh" "$@"
need_tools mosquitto_sub
verdict() { awk -v v="$1" -v b="$2" 'BEGIN { print (v < b) ? "ok" : "OVER BUDGET" }'; }
status=0

# stamp NAME TRACE: $work/TRACE.stamped, each line of the trace with the
# real time it came (no process started a line).
stamp() {
  local pid_var=${1}_pid
  tail -n +1 --pid="${!pid_var}" -f "$work/$2.trace" | while IFS= read -r line; do
    printf '%s %s\n' "$EPOCHREALTIME" "$line"
  done > "$work/$2.stamped" &
}

room_three
stamp ann ann
stamp bob bob
stamp cy cy
# The CPU of the machines waiting at one seat's question.
held_from=$EPOCHREALTIME
touch "$work/hold"
asked=$(room_asked ann bob cy) || fail "the room did not stand still"
waiting=()
for who in ann bob cy; do [ "$who" = "$asked" ] || waiting+=("$who"); done
before=$(room_cpu "${waiting[@]}")
sleep 5
ticks=$(($(room_cpu "${waiting[@]}") - before))
share=$(awk -v t="$ticks" -v n="${#waiting[@]}" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 5 / n }')
v=$(verdict "$share" 1)
[ "$v" = ok ] || status=1
echo "waiting for another's key: ${share} % of one core a machine over 5 s (budget 1 %) $v"
rm "$work/hold"
held_to=$EPOCHREALTIME
room_wait_end ann bob cy || fail "the game did not end"
sleep 0.5

# Key to line: after each key at one machine, the line it says next, and
# when another machine says that same line (the keys of the second before
# the hold and of the hold itself left out: the room stood still for the
# CPU measure).
for acting in ann bob cy; do
  for other in ann bob cy; do
    [ "$acting" = "$other" ] && continue
    awk -v other="$work/$other.stamped" -v from="$held_from" -v to="$held_to" '
      BEGIN { while ((getline l < other) > 0) { n++; t[n] = substr(l, 1, index(l, " ") - 1); s[n] = substr(l, index(l, " ") + 1) } }
      { time = $1; sub(/^[^ ]* /, ""); line = $0 }
      # Not the moment the answers were held for the CPU measure.
      line ~ / key [0-9]+$/ { keyAt = (time >= from - 1 && time <= to) ? "" : time; next }
      keyAt != "" && line ~ / speak[01] / {
        text = line; sub(/^[0-9.]* /, "", text)
        for (i = 1; i <= n; i++) {
          o = s[i]; sub(/^[0-9.]* /, "", o)
          if (t[i] >= keyAt && o == text) { printf "%.3f\n", (t[i] - keyAt) * 1000; break }
        }
        keyAt = ""
      }' "$work/$acting.stamped"
  done
done | sort -n > "$work/delays"
count=$(wc -l < "$work/delays")
[ "$count" -gt 50 ] || fail "only $count keys paired with a line"
median=$(awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }' "$work/delays")
worst=$(tail -n 1 "$work/delays")
v1=$(verdict "$median" 30)
v2=$(verdict "$worst" 60)
[ "$v1" = ok ] && [ "$v2" = ok ] || status=1
echo "key at the acting machine to that line at another, $count keys: median $median ms (budget 30) $v1, worst $worst ms (budget 60) $v2"

# The finished game's room, joined again by cy.
room_start cy 3 cy2
stamp cy cy2
room_keys cy 'key j\nkey enter\n'
room_feed cy cy2
room_until_said "$work/cy2.trace" "Thank you for playing P C vorra By Tav Corvan" 300 || fail "cy did not hear the game's end"
caught=$(awk '
  { time = $1; sub(/^[^ ]* /, "") }
  / speak1 ann.s room, in play$/ { room = 1; next }
  room && / key 13$/ && start == "" { start = time; next }
  start != "" && / speak[01] / { printf "%.3f", time - start; exit }' "$work/cy2.stamped")
[ -n "$caught" ] || fail "no catch-up measured"
v=$(verdict "$caught" 0.5)
[ "$v" = ok ] || status=1
echo "rejoining the finished game: caught up in $caught s, with the broker (budget 0.5 s) $v"
exit "$status"
