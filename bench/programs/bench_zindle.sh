#!/usr/bin/env bash
# The real menu's budgets, measured under Xvfb with SDL's disk audio driver:
# start-up to its first sound, CPU while it waits for a key, resident memory.
#   bench_zindle.sh PROGRAM_DIR
set -u
bin=$1
skip_status=0
source "$(dirname "$0")/../../tests/lib/scratch.sh"
need_tools Xvfb xdotool
end_at_exit menu_pid
fail() { echo "failed: $*"; exit 1; }

cp "$bin/zindle1.wav" "$work/"
mkdir -p "$work/home"
source "$(dirname "$0")/../../tests/lib/xvfb.sh"
start_xvfb || fail "Xvfb did not start"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

verdict() { awk -v v="$1" -v b="$2" 'BEGIN { print (v < b) ? "ok" : "OVER BUDGET" }'; }

# Start-up: from the start of the program to its first sound reaching the
# audio output (the window is opened before any sound).
starts=()
for run in 1 2 3 4 5; do
  rm -f "$work/audio.raw"
  t0=$(date +%s%N)
  (cd "$work" && exec "$bin/zindle") >"$work/out.txt" 2>"$work/err.txt" &
  menu_pid=$!
  while [ ! -s "$work/audio.raw" ] && kill -0 "$menu_pid" 2>/dev/null; do :; done
  t1=$(date +%s%N)
  starts+=($(( (t1 - t0) / 1000000 )))
  if [ "$run" -lt 5 ]; then kill -KILL "$menu_pid"; wait "$menu_pid" 2>/dev/null; menu_pid=""; fi
done
sorted=$(printf '%s\n' "${starts[@]}" | sort -n)
median=$(echo "$sorted" | sed -n 3p); worst=$(echo "$sorted" | tail -n 1)
echo "start-up to first sound: median $median ms, worst $worst ms (budget 150 ms) $(verdict "$worst" 150)"

# Waiting for a key: once everything queued has been spoken (the captured
# audio stops growing) and the output has gone quiet.
for _ in $(seq 1 100); do grep -qx exit "$work/out.txt" && break; sleep 0.1; done
last=-1
for _ in $(seq 1 60); do
  size=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
  [ "$size" = "$last" ] && break
  last=$size
  sleep 1.5
done
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$menu_pid/stat"; }
a=$(ticks); sleep 10; b=$(ticks)
cpu=$(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN { printf "%.2f", d * 100 / (hz * 10) }')
echo "CPU while waiting for a key: $cpu % of a core over 10 s (budget 1 %) $(verdict "$cpu" 1)"

rss=$(awk '/VmHWM/ { print $2 }' "/proc/$menu_pid/status")
rss_mb=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')
echo "resident memory (peak): $rss_mb MB (budget 40 MB) $(verdict "$rss_mb" 40)"
