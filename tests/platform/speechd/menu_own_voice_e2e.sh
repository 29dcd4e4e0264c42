#!/usr/bin/env bash
# The real menu under Xvfb with a speech-dispatcher of the test's own
# (speechd_rig): F12 offers the server's voices after the built-in ones, each
# asking its question through the server; once one is chosen the menu speaks
# through the server and not through its own audio output, and the choice is
# in zindle.cfg. Started again without the server, the menu speaks with the
# built-in voice 0; when the server is started after the menu, F12 offers
# its voices again.
#   menu_own_voice_e2e.sh ZINDLE SOUND_DIR RIG
set -u
zindle=$1
sounds=$2
rig=$3
source "$(dirname "$0")/../../lib/menu.sh"
source "$(dirname "$0")/rig.sh"
start_rig
audible() { cat "$work/rig/audible"; }
questions() { grep -cx "do you wish to use this voice" "$work/out.txt"; }
more() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b > a + 0.2) }'; }

cp "$sounds/zindle1.wav" "$work/"
printf '#!/bin/sh\n' > "$work/alpha"; chmod +x "$work/alpha"
start_xvfb || fail "Xvfb did not start"
start_menu
wait_for_line "exit" || fail "the menu never announced the exit entry"
focus_menu || fail "no menu window"

# choose_server_voice: F12 from voice 0; the voice in use asks first and n
# moves to the next voice. Voice $embedded is the server's first: its
# question comes out of the server, and y keeps it in zindle.cfg.
choose_server_voice() {
  local asked before
  asked=$(questions)
  press F12
  for (( v = 0; v < embedded; v++ )); do
    for _ in $(seq 1 100); do [ "$(questions)" -gt "$(( asked + v ))" ] && break; sleep 0.1; done
    [ "$(questions)" -gt "$(( asked + v ))" ] || fail "voice $v never asked its question"
    press n
  done
  before=$(audible)
  for _ in $(seq 1 100); do [ "$(questions)" -gt "$(( asked + embedded ))" ] && break; sleep 0.1; done
  [ "$(questions)" -gt "$(( asked + embedded ))" ] || fail "the server's first voice never asked its question"
  for _ in $(seq 1 50); do more "$before" "$(audible)" && break; sleep 0.1; done
  more "$before" "$(audible)" || fail "the server's voice was not heard (sound $before s, then $(audible) s)"
  press y
  for _ in $(seq 1 50); do [ -s "$work/zindle.cfg" ] && break; sleep 0.1; done
  [ "$(head -n 1 "$work/zindle.cfg" | tr -d ' \r')" = "$embedded" ] || fail "zindle.cfg holds $(head -n 1 "$work/zindle.cfg"), not $embedded"
}
choose_server_voice

# From now on the menu speaks through the server, not through its own output.
sleep 1.5
from=$(own_size); before=$(audible)
press Down
wait_for_line "alpha" || fail "Down did not announce alpha"
for _ in $(seq 1 50); do more "$before" "$(audible)" && break; sleep 0.1; done
more "$before" "$(audible)" || fail "alpha was not heard through the server"
sleep 1
own=$(own_sound "$from")
awk -v o="$own" 'BEGIN { exit !(o < 0.1) }' || fail "the menu's own output spoke too ($own s)"
echo "ok: voice $embedded is the server's; zindle.cfg keeps it; alpha heard through the server, ${own} s from the menu's own output"

# Without the server, the next start speaks with voice 0.
kill -KILL "$menu_pid"; wait "$menu_pid" 2>/dev/null; menu_pid=""
kill "$rig_pid"; wait "$rig_pid"; rig_pid=""
: > "$work/out.txt"; rm -f "$work/audio.raw"
start_menu
wait_for_line "exit" || fail "without the server the menu did not speak"
for _ in $(seq 1 50); do [ "$(own_sound 0)" != "0" ] && break; sleep 0.1; done
[ "$(own_sound 0)" != "0" ] || fail "without the server the menu's own output stayed silent"
echo "ok: without the server the menu speaks through its own output"

# The server starts after the menu: F12 (a few seconds after the menu last
# looked for it) offers its voices after the built-in ones again.
start_rig
rm -f "$work/zindle.cfg"
sleep 3.5
choose_server_voice
echo "ok: a server started after the menu is offered at F12, and voice $embedded is its first"
