#!/usr/bin/env bash
# The real board game's budgets, measured under Xvfb with SDL's disk audio
# driver: start-up to its first sound, CPU while it waits at a yes/no question,
# at the turn-end wait and at one that has played its cue, resident memory.
#   bench_vorra.sh PROGRAM_DIR
set -u
bin=$1
skip_status=0
source "$(dirname "$0")/../../tests/lib/scratch.sh"
need_tools Xvfb xdotool
end_at_exit game_pid
fail() { echo "failed: $*"; echo "--- the game's last lines:"; tail -n 5 "$work/out.txt" 2>/dev/null; exit 1; }

source "$(dirname "$0")/../../tests/lib/vorra.sh"

verdict() { awk -v v="$1" -v b="$2" 'BEGIN { print (v < b) ? "ok" : "OVER BUDGET" }'; }
# True once the captured audio holds a sample other than silence.
sounded() {
  local size
  size=$(stat -c %s "$work/audio.raw" 2>/dev/null) || return 1
  [ "$size" -gt 0 ] && ! cmp -s -n "$size" "$work/audio.raw" /dev/zero
}
# Once everything queued has been spoken: the captured audio stops growing.
wait_quiet() {
  local last=-1 size
  for _ in $(seq 1 60); do
    size=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
    [ "$size" = "$last" ] && return 0
    last=$size
    sleep 1.5
  done
  fail "the game never went quiet"
}
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
cpu_over_10s() {
  wait_quiet
  local a b cpu
  a=$(ticks); sleep 10; b=$(ticks)
  cpu=$(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN { printf "%.2f", d * 100 / (hz * 10) }')
  echo "CPU while waiting $1: $cpu % of a core over 10 s (budget 1 %) $(verdict "$cpu" 1)"
}

# Start-up: from the start of the program to its first sound (the title
# music) reaching the audio output; the window is opened before it.
starts=()
for run in 1 2 3 4 5; do
  t0=$(date +%s%N)
  start_game
  until sounded; do kill -0 "$game_pid" 2>/dev/null || fail "the game ended at start-up"; done
  t1=$(date +%s%N)
  starts+=($(( (t1 - t0) / 1000000 )))
  if [ "$run" -lt 5 ]; then { kill -KILL "$game_pid"; wait "$game_pid"; } 2>/dev/null; game_pid=""; fi
done
sorted=$(printf '%s\n' "${starts[@]}" | sort -n)
median=$(echo "$sorted" | sed -n 3p); worst=$(echo "$sorted" | tail -n 1)
echo "start-up to first sound: median $median ms, worst $worst ms (budget 150 ms) $(verdict "$worst" 150)"

# A key ends the title music; the first question waits for its answer.
skip_title
wait_for_line "Would you like to read the instructions?" || fail "never heard the first question"
cpu_over_10s "at a yes/no question"
press n

# One player against the computer, to the wait at the end of the first turn.
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
wait_for_line "press the f 1 key to repeat or the space bar to continue" || fail "the turn did not end"
cpu_over_10s "at the turn-end wait"

rss=$(awk '/VmHWM/ { print $2 }' "/proc/$game_pid/status")
rss_mb=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')
echo "resident memory (peak): $rss_mb MB (budget 40 MB) $(verdict "$rss_mb" 40)"

# A turn-end wait without its reminder: a key of no use typed while the
# turn's money is said is waiting when the wait begins, so the wait plays
# its cue instead and goes on in silence.
{ kill -KILL "$game_pid"; wait "$game_pid"; } 2>/dev/null
start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
wait_for -E '^YOU NOW HAVE ' || fail "the turn did not end"
press q
sleep 3
if grep -qx "press the f 1 key to repeat or the space bar to continue" "$work/out.txt"; then
  echo "(the key came after the wait had begun: it spoke its reminder, no cue)"
fi
cpu_over_10s "at a turn-end wait after its cue"
