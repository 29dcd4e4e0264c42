#!/usr/bin/env bash
# The voice question through a desktop's sound server, again and again, with
# every core but one kept busy: a PulseAudio of its own with two null sinks
# (the program's and speech-dispatcher's), a speech-dispatcher of its own
# playing into the second, and the real menu under Xvfb.
#   1. RUNS times (default 50): the menu starts, F12, n through the built-in
#      voices to speech-dispatcher's first one, y, Down.
#   2. CYCLES times (default 3000): soak_fresh_stream's sound, silence and
#      word, the output's stream after a silence (closed every tenth time).
# After each run, and when the cycles stop, it checks that the sound server
# is still there and the output was never lost, and counts the server's
# deaths (0 expected). It also tells the most playback streams the program
# had at once on its sink (by the server's log), the memory blocks the
# server got in shared memory (from the program, 0 expected, and in the runs
# from speech-dispatcher too) and those it had to take back from a closed
# connection (see blocks below).
# Exit status 1 when the server died, the output was lost or a run failed.
#   soak_pulse_voices.sh PROGRAM_DIR TOOLS_DIR [RUNS [CYCLES [BUSY [PAUSE]]]]
# BUSY: the cores kept busy (all but one); PAUSE: the seconds from a question
# to its answer, as a listener takes them (1).
set -u
bin=$1
tools=$2
runs=${3:-50}
cycles=${4:-3000}
busy=${5:-$(( $(nproc) - 1 ))}
pause=${6:-1}
skip_status=0
source "$(dirname "$0")/../../tests/lib/scratch.sh"
need_tools Xvfb xdotool pulseaudio pactl pacmd speech-dispatcher
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || { echo "SKIP: sd_espeak-ng is missing"; exit 0; }
end_at_exit -TERM speechd_pid pulse_pid
end_at_exit menu_pid
busy_pids=()
at_exit 'for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done'

mkdir -p "$work/home" "$work/run" "$work/menu" "$work/speechd/modules" "$work/log"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export PULSE_RUNTIME_PATH="$work/run/pulse" PULSE_SERVER="unix:$work/pulse.socket" SDL_AUDIODRIVER=pulseaudio
export LANG=C.UTF-8

cat > "$work/pulse.pa" <<PA
load-module module-null-sink sink_name=program rate=44100 channels=2
load-module module-null-sink sink_name=speech rate=22050 channels=1
load-module module-native-protocol-unix socket=$work/pulse.socket auth-anonymous=1
load-module module-cli-protocol-unix
set-default-sink program
PA
# start_pulse: the server, logging every stream it makes and frees.
start_pulse() {
  [ -n "$pulse_pid" ] && wait "$pulse_pid" 2>/dev/null
  # Without real-time or raised priorities, as a user's server often runs.
  pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 \
    --high-priority=no --realtime=no \
    --log-level=info --log-time=yes --log-target="file:$work/log/pulse.log" 2>>"$work/log/pulse.err" &
  pulse_pid=$!
  for _ in $(seq 1 200); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}
# blocks TYPE: how many memory blocks of that type the server has made so
# far (pacmd stat). IMPORTED: handed over by a client in shared memory.
# POOL_EXTERNAL and USER: imported blocks that were still in use when their
# client's connection went, which the server then copies out on its main
# thread while its sink threads may be freeing them: the race behind
# "Assertion 'pa_hashmap_remove(import->blocks, ...)' failed".
blocks() {
  pacmd stat 2>/dev/null | awk -v t="$1" '$0 ~ "of type " t ":" { split($(NF - 1), a, "/"); n = a[2] } END { print n + 0 }'
}
kept_blocks() { echo $(( $(blocks POOL_EXTERNAL) + $(blocks USER) )); }

# server_died: the server has ended (its log says how).
server_died() {
  kill -0 "$pulse_pid" 2>/dev/null && pactl info >/dev/null 2>&1 && return 1
  grep -h -m1 "Assertion" "$work/log/pulse.log" "$work/log/pulse.err" 2>/dev/null
  return 0
}

cat > "$work/speechd/speechd.conf" <<CONF
LogLevel 2
LogDir "$work/log"
AudioOutputMethod "pulse"
AudioPulseServer "default"
AudioPulseDevice "speech"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule "espeak-ng"
DefaultLanguage "en"
CONF
: > "$work/speechd/modules/espeak-ng.conf"
start_speechd() {
  rm -f "$work/speechd.sock"
  speech-dispatcher -s -t 0 -C "$work/speechd" -S "$work/speechd.sock" -P "$work/speechd.pid" \
    -L "$work/log" >/dev/null 2>&1 &
  speechd_pid=$!
  for _ in $(seq 1 200); do [ -S "$work/speechd.sock" ] && return 0; sleep 0.05; done
  return 1
}
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"

source "$(dirname "$0")/../../tests/lib/xvfb.sh"
start_xvfb || { echo "failed: Xvfb did not start"; exit 1; }

cp "$bin/zindle1.wav" "$work/menu/"
printf '#!/bin/sh\nexit 0\n' > "$work/menu/alpha"
chmod +x "$work/menu/alpha"

# streams_at_once LOG: the most playback streams the menu had on its sink at
# once, by the order in which the server made and freed them.
streams_at_once() {
  awk '/Created input [0-9]+ "Audio Stream" on program / { match($0, /Created input [0-9]+/); id = substr($0, RSTART + 14, RLENGTH - 14); live[id] = 1; n++; if (n > most) most = n }
       /Freeing input [0-9]+/ { match($0, /Freeing input [0-9]+/); id = substr($0, RSTART + 14, RLENGTH - 14); if (id in live) { delete live[id]; n-- } }
       END { print most + 0 }' "$1"
}

questions() { grep -cx "do you wish to use this voice" "$work/menu/out.txt"; }
# wait_questions N: until the menu has asked N questions (20 s at most).
wait_questions() {
  for _ in $(seq 1 200); do [ "$(questions)" -ge "$1" ] && return 0; kill -0 "$menu_pid" 2>/dev/null || return 1; sleep 0.1; done
  return 1
}

# Every core but one busy, as a machine that is doing other work.
for _ in $(seq 1 "$busy"); do
  ( while :; do :; done ) &
  busy_pids+=($!)
done

start_pulse || { echo "failed: PulseAudio did not start"; exit 1; }
start_speechd || { echo "failed: speech-dispatcher did not start"; exit 1; }
embedded=16
aborts=0 lost=0 failed=0 most_at_once=0 imported=0 kept=0
for run in $(seq 1 "$runs"); do
  rm -f "$work/menu/zindle.cfg"
  from=$(stat -c %s "$work/log/pulse.log" 2>/dev/null || echo 0)
  imported_before=$(blocks IMPORTED) kept_before=$(kept_blocks)
  : > "$work/menu/out.txt"; : > "$work/menu/err.txt"
  (cd "$work/menu" && exec "$bin/zindle") >>"$work/menu/out.txt" 2>>"$work/menu/err.txt" &
  menu_pid=$!
  problem=""
  for _ in $(seq 1 300); do grep -qx exit "$work/menu/out.txt" && break; sleep 0.1; done
  window=$(xdotool search --all --pid "$menu_pid" --class zindle 2>/dev/null | tail -n 1)
  if [ -z "$window" ]; then
    problem="no window"
  else
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers F12
    for (( v = 0; v < embedded; v++ )); do
      wait_questions $(( v + 1 )) || { problem="voice $v never asked"; break; }
      sleep "$pause"
      xdotool key --clearmodifiers n
    done
    if [ -z "$problem" ]; then
      wait_questions $(( embedded + 1 )) || problem="the server's voice never asked"
      sleep "$pause"
      xdotool key --clearmodifiers y
      sleep 1
      xdotool key --clearmodifiers Down
      for _ in $(seq 1 50); do grep -qx alpha "$work/menu/out.txt" && break; sleep 0.1; done
      sleep 1
    fi
  fi
  # Ended as a session ends it, so that it closes its output itself.
  kill -TERM "$menu_pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$menu_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$menu_pid" 2>/dev/null; wait "$menu_pid" 2>/dev/null; menu_pid=""
  tail -c +"$(( from + 1 ))" "$work/log/pulse.log" > "$work/run.log" 2>/dev/null
  most=$(streams_at_once "$work/run.log")
  [ "$most" -gt "$most_at_once" ] && most_at_once=$most
  verdict=ok
  if server_died; then
    aborts=$(( aborts + 1 )); verdict="the sound server died"
    start_pulse || { echo "failed: PulseAudio did not start again"; exit 1; }
  else
    imported=$(( imported + $(blocks IMPORTED) - imported_before ))
    kept_now=$(( $(kept_blocks) - kept_before )) kept=$(( kept + kept_now ))
  fi
  if [ "$verdict" != ok ]; then :
  elif grep -q "sound output was lost" "$work/menu/err.txt"; then
    lost=$(( lost + 1 )); verdict="the menu lost its output"
  elif [ -n "$problem" ]; then
    failed=$(( failed + 1 )); verdict="$problem"
  fi
  echo "run $run: $verdict (at most $most streams at once, ${kept_now:-?} blocks kept past their stream)"
  kept_now=""
done
echo "runs $runs: server aborts $aborts, output lost $lost, other failures $failed, most streams at once $most_at_once," \
     "blocks in shared memory $imported (the program's and speech-dispatcher's), kept past their stream $kept"

# The fresh stream after a silence, with the server restarted whenever it died.
cycle_aborts=0 cycle_lost=0 cycle_failed=0 left=$cycles
from=$(stat -c %s "$work/log/pulse.log" 2>/dev/null || echo 0)
imported=0 kept=0 imported_before=$(blocks IMPORTED) kept_before=$(kept_blocks)
while [ "$left" -gt 0 ]; do
  done_now=$("$tools/soak_fresh_stream" "$left" 2>>"$work/fresh.err"); status=$?
  [[ "$done_now" =~ ^[0-9]+$ ]] || done_now=$left
  left=$(( left - done_now ))
  case $status in
    0) ;;
    3) cycle_aborts=$(( cycle_aborts + 1 )); echo "cycle $(( cycles - left )): the sound server died"
       server_died; imported_before=0 kept_before=0; start_pulse || { echo "failed: PulseAudio did not start again"; exit 1; } ;;
    4) cycle_lost=$(( cycle_lost + 1 )); echo "cycle $(( cycles - left )): the output was lost" ;;
    *) cycle_failed=$(( cycle_failed + 1 )); echo "cycle $(( cycles - left )): speech never ended (status $status)"
       [ "$done_now" -eq 0 ] && break ;;
  esac
done
tail -c +"$(( from + 1 ))" "$work/log/pulse.log" > "$work/run.log" 2>/dev/null
imported=$(( $(blocks IMPORTED) - imported_before )) kept=$(( $(kept_blocks) - kept_before ))
echo "cycles $cycles: server aborts $cycle_aborts, output lost $cycle_lost, other failures $cycle_failed," \
     "most streams at once $(streams_at_once "$work/run.log"), blocks in shared memory $imported," \
     "kept past their stream $kept"
[ "$aborts" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$failed" -eq 0 ] &&
  [ "$cycle_aborts" -eq 0 ] && [ "$cycle_lost" -eq 0 ] && [ "$cycle_failed" -eq 0 ]
