#!/usr/bin/env bash
# The real board game's budgets, measured under Xvfb with SDL's disk audio
# driver: start-up to its first sound, CPU while it waits at a yes/no question
# and at the turn-end wait, resident memory.
#   bench_vorra.sh PROGRAM_DIR
set -u
bin=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 0; }
done

work=$(mktemp -d)
xvfb_pid=""; game_pid=""
cleanup() {
  [ -n "$game_pid" ] && { kill -KILL "$game_pid"; wait "$game_pid"; } 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "failed: $*"; echo "--- the game's last lines:"; tail -n 5 "$work/out.txt" 2>/dev/null; exit 1; }

cp "$bin"/vorra*.wav "$work/"
data="$work/home/Documents/corvanworks"
mkdir -p "$data"
# A brisk speech rate keeps the way to the waits short; it costs nothing there.
printf ' 0\r\n 12\r\n 0\r\n' > "$data/vorra.cfg"
for _ in $(seq 1 10); do printf ' 95\r\n' >> "$data/vorra.cfg"; done
source "$(dirname "$0")/../../tests/lib/xvfb.sh"
start_xvfb || fail "Xvfb did not start"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

verdict() { awk -v v="$1" -v b="$2" 'BEGIN { print (v < b) ? "ok" : "OVER BUDGET" }'; }
start_game() {
  rm -f "$work/audio.raw"
  : > "$work/out.txt"
  (cd "$work" && exec "$bin/vorra") >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  seen=0
}
# True once the captured audio holds a sample other than silence.
sounded() {
  local size
  size=$(stat -c %s "$work/audio.raw" 2>/dev/null) || return 1
  [ "$size" -gt 0 ] && ! cmp -s -n "$size" "$work/audio.raw" /dev/zero
}
# Waits for the next line the game says that matches (it also prints what it
# says): grep's -F -x for a whole line, -E for a pattern.
wait_for() {
  local n
  for _ in $(seq 1 600); do
    n=$(grep -n "$1" -- "$2" "$work/out.txt" 2>/dev/null | awk -F: -v s="$seen" '$1 > s { print $1; exit }')
    if [ -n "$n" ]; then seen=$n; return 0; fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_for_line() { wait_for -Fx "$1"; }
press() {
  local window
  window=$(xdotool search --class vorra | tail -n 1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$1"
}
say_then() { wait_for_line "$1" || fail "never heard: $1"; press "$2"; }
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
for _ in $(seq 1 100); do
  grep -qx "PC" "$work/out.txt" 2>/dev/null && break
  xdotool search --class vorra >/dev/null 2>&1 && press space
  sleep 0.3
done
wait_for_line "Would you like to read the instructions?" || fail "never heard the first question"
cpu_over_10s "at a yes/no question"
press n

# One player against the computer, to the wait at the end of the first turn.
say_then "Would you like to read the special key instructions?" n
say_then "press a number for the number of players" 1
say_then " is,  1, correct for the number of players?" y
say_then "Enter name of player number 1" a
press n; press n; press Return
say_then " is ann, correct for player number  1" y
say_then "ann do you wish to use this voice?" y
say_then "ann Do you want car INSURANCE?" y
say_then "ann Do you want to go to College?" y
say_then " Enter the name of the computer player or press enter " Return
wait_for -E '^ Is .* o k for the name of the computer player\? $' || fail "no computer name offered"
press y
wait_for -E '^ should .* the computer player use this voice\? $' || fail "no voice offered for the computer"
press y
say_then "Press Any Key to Start the Game" space
wait_for_line "ann player  1 at space  0" || fail "the first turn did not start"
wait_for_line "press the f 1 key to repeat or the space bar to continue" || fail "the turn did not end"
cpu_over_10s "at the turn-end wait"

rss=$(awk '/VmHWM/ { print $2 }' "/proc/$game_pid/status")
rss_mb=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')
echo "resident memory (peak): $rss_mb MB (budget 40 MB) $(verdict "$rss_mb" 40)"
