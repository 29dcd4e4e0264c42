#!/usr/bin/env bash
# Key to first sound through a real sound server: a PulseAudio of its own,
# with a null sink whose monitor is recorded, and the real menu under Xvfb
# moved through with xdotool (bench/audio/bench_pulse_latency.cpp measures).
#   bench_pulse_latency.sh PROGRAM_DIR TOOLS_DIR [RUNS]
set -u
bin=$1
tools=$2
runs=${3:-20}
skip_status=0
source "$(dirname "$0")/../../tests/lib/scratch.sh"
need_tools Xvfb xdotool pulseaudio parec
end_at_exit -TERM pulse_pid
fail() { echo "failed: $*"; tail -n 5 "$work/pulse.log" 2>/dev/null; exit 1; }

# The server keeps to this folder: its own home, runtime folder and socket.
mkdir -p "$work/home" "$work/run" "$work/menu"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
cat > "$work/pulse.pa" <<PA
load-module module-null-sink sink_name=bench rate=44100 channels=2
load-module module-native-protocol-unix socket=$work/pulse.socket auth-anonymous=1
set-default-sink bench
PA
pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --log-target="file:$work/pulse.log" 2>/dev/null &
pulse_pid=$!
for _ in $(seq 1 100); do [ -S "$work/pulse.socket" ] && break; sleep 0.05; done
[ -S "$work/pulse.socket" ] || fail "PulseAudio did not start"
export PULSE_SERVER="unix:$work/pulse.socket" SDL_AUDIODRIVER=pulseaudio

source "$(dirname "$0")/../../tests/lib/xvfb.sh"
start_xvfb || fail "Xvfb did not start"

# The menu's folder: its title music and three programs to move through.
cp "$bin/zindle1.wav" "$work/menu/"
for name in alpha bravo charlie; do
  printf '#!/bin/sh\nexit 0\n' > "$work/menu/$name"
  chmod +x "$work/menu/$name"
done
cd "$work/menu" && "$tools/bench_pulse_latency" bench.monitor zindle "$runs" "$bin/zindle"
