#!/usr/bin/env bash
# The real menu through a PulseAudio of the test's own: F12 and n through a
# few voices (each question on a fresh stream, the one before it closed),
# y, Down. The server got none of the menu's sound in shared memory, whose
# blocks it would have to take back from every stream the menu closes, and
# a program started from the menu gets the environment without the menu's
# own client configuration.
#   real_zindle_pulse_e2e.sh ZINDLE SOUND_DIR
set -u
zindle=$1
sounds=$2
source "$(dirname "$0")/../lib/menu.sh"
need_tools pulseaudio pacmd
end_at_exit -TERM pulse_pid

mkdir -p "$work/run" "$work/home"
chmod 700 "$work/run"
unset PULSE_CLIENTCONFIG PULSE_CONFIG_PATH
export PULSE_RUNTIME_PATH="$work/run/pulse" PULSE_SERVER="unix:$work/pulse.socket" menu_audio_driver=pulseaudio
cat > "$work/pulse.pa" <<PA
load-module module-null-sink sink_name=program rate=44100 channels=2
load-module module-native-protocol-unix socket=$work/pulse.socket auth-anonymous=1
load-module module-cli-protocol-unix
set-default-sink program
PA
HOME="$work/home" pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 --log-level=info \
  --log-target="file:$work/pulse.log" 2>/dev/null &
pulse_pid=$!
# pacmd signals a server whose command socket is not there yet, which ends
# one that has written its pid file but not yet set its signal handlers: it
# is asked only once the socket is there, which comes after them.
for _ in $(seq 1 300); do
  [ -S "$PULSE_RUNTIME_PATH/cli" ] && break
  kill -0 "$pulse_pid" 2>/dev/null || break
  sleep 0.1
done
[ -S "$PULSE_RUNTIME_PATH/cli" ] || fail "PulseAudio did not start"
pacmd stat >/dev/null 2>&1 || fail "PulseAudio did not answer"
# made TYPE: the memory blocks of that type the server has made so far.
made() { pacmd stat | awk -v t="$1" '$0 ~ "of type " t ":" { split($(NF - 1), a, "/"); print a[2] + 0 }'; }

cp "$sounds/zindle1.wav" "$work/"
# Written whole, then named: the wait below never reads half of it.
printf '#!/bin/sh\nenv > "%s/alpha-env.part" && mv "%s/alpha-env.part" "%s/alpha-env"\n' "$work" "$work" "$work" > "$work/alpha"
chmod +x "$work/alpha"
start_xvfb || fail "Xvfb did not start"
start_menu
wait_for_line "exit" || fail "the menu never announced the exit entry"
focus_menu || fail "no menu window"

# Each key goes when the menu has said the last line before the wait it
# answers: a key typed before that wait is no answer to it, however long the
# menu took to get there (a slow disk under the settings it saves).
press F12
for v in 1 2 3 4; do
  wait_for_line " no " "$v" || fail "voice $(( v - 1 )) never asked its question"
  [ "$v" -lt 4 ] && press n
done
press y
# After the voice is chosen, the instructions and the entry again.
wait_for_line "exit" 2 || fail "the menu never said the exit entry again after the voice"
press Down
wait_for_line "alpha" || fail "Down did not announce alpha"

streams=$(grep -c 'Created input [0-9]* "Audio Stream"' "$work/pulse.log")
[ "$streams" -ge 4 ] || fail "the menu made $streams streams, not a fresh one for each question"
imported=$(made IMPORTED)
[ -n "$imported" ] || fail "the server did not say what it holds"
[ "$imported" -eq 0 ] || fail "the server got $imported blocks of the menu's sound in shared memory"

press Return
for _ in $(seq 1 100); do [ -s "$work/alpha-env" ] && break; sleep 0.1; done
[ -s "$work/alpha-env" ] || fail "alpha was not started"
grep -q '^PULSE_CLIENTCONFIG=' "$work/alpha-env" && fail "alpha got the menu's own client configuration"
grep -qx "PULSE_SERVER=unix:$work/pulse.socket" "$work/alpha-env" || fail "alpha did not get the menu's environment"
echo "ok: $streams streams, none of their sound in shared memory; alpha started without the menu's client configuration"
