#!/usr/bin/env bash
# The real menu under Xvfb with a speech server of the test's own that takes
# texts and never reports their end (speechd_rig DIR stuck, as
# speech-dispatcher with a hung output module), and a zindle.cfg that names
# the server's first voice. Told to end while it waits for a line the server
# holds, the menu ends. Left alone, it waits no longer than its first line
# could take, says once that the built-in voice speaks instead, speaks with
# it what the server never spoke, and goes on: keys work, and the server
# gets no text more.
#   menu_stuck_server_e2e.sh ZINDLE SOUND_DIR RIG
set -u
zindle=$1
sounds=$2
rig=$3
source "$(dirname "$0")/../../lib/menu.sh"
source "$(dirname "$0")/rig.sh"
start_rig stuck
texts() { cat "$work/rig/texts"; }
count() { grep -cx -- "$1" "$work/out.txt"; }
# lines_after TEXT: what the menu said after the first TEXT.
lines_after() { awk -v t="$1" 'seen { print } $0 == t { seen = 1 }' "$work/out.txt"; }

notice="the speech server does not answer, the built-in voice speaks instead"
welcome="welcome to corvanworks games"
cp "$sounds/zindle1.wav" "$work/"
printf '#!/bin/sh\n' > "$work/alpha"; chmod +x "$work/alpha"
printf '%s\r\n0\r\n' "$embedded" > "$work/zindle.cfg"
start_xvfb || fail "Xvfb did not start"

# Told to end while it waits on the server: the exit entry's farewell is a
# line the menu waits for.
start_menu
wait_for_line "$welcome" || fail "the menu never welcomed"
focus_menu || fail "no menu window"
for _ in $(seq 1 50); do [ "$(texts)" -ge 1 ] && break; sleep 0.1; done
[ "$(texts)" -ge 1 ] || fail "the welcome did not go to the server (the settings name its voice)"
press Return
wait_for_line "Thank you for playing Corvanworks games" || fail "Enter on exit said no farewell"
sleep 0.5
kill -TERM "$menu_pid"
menu_ends 5 || fail "SIGTERM did not end the menu while it waited on the server"
[ "$(count "$notice")" -eq 0 ] || fail "the server was given up before its time"
echo "ok: SIGTERM ends the menu while it waits on the server ($(texts) texts taken)"

# Left alone: the welcome's wait runs out, the built-in voice says so and
# speaks what the server held, and the menu goes on with it.
start_menu
wait_for_line "$welcome" || fail "the menu never welcomed"
for _ in $(seq 1 600); do [ "$(count "$notice")" -ge 1 ] && break; kill -0 "$menu_pid" 2>/dev/null || break; sleep 0.1; done
[ "$(count "$notice")" -eq 1 ] || fail "the menu never said that the built-in voice speaks instead"
from=$(own_size)
held=$(texts)
for line in "$welcome" "use the up and down arrow keys or press the first letter of the game" \
            "then press enter to play that game" "exit"; do
  for _ in $(seq 1 100); do lines_after "$notice" | grep -qx -- "$line" && break; sleep 0.1; done
  lines_after "$notice" | grep -qx -- "$line" || fail "the built-in voice did not say \"$line\" again"
done
for _ in $(seq 1 50); do [ "$(own_sound "$from")" != "0" ] && break; sleep 0.1; done
[ "$(own_sound "$from")" != "0" ] || fail "the menu's own output stayed silent after the notice"
echo "ok: the notice once, then the menu's own voice says again what the server held"

focus_menu || fail "no menu window"
from=$(own_size)
press Down
wait_for_line "alpha" || fail "Down did not announce alpha"
for _ in $(seq 1 50); do [ "$(own_sound "$from")" != "0" ] && break; sleep 0.1; done
[ "$(own_sound "$from")" != "0" ] || fail "alpha was not heard from the menu's own output"
press Up
wait_for_line "exit" 3 || fail "Up did not announce exit"
press Return
menu_ends 30 || fail "the menu did not end after its farewell"
[ "$menu_status" -eq 0 ] || fail "the menu ended with status $menu_status"
grep -qx "Exiting program" "$work/out.txt" || fail "the farewell was not said"
[ "$(count "$notice")" -eq 1 ] || fail "the notice was said $(count "$notice") times"
[ "$(texts)" -eq "$held" ] || fail "the server got $(( $(texts) - held )) texts after it was given up"
echo "ok: keys work with the built-in voice, the menu ends, and the server got no text more"
