#!/usr/bin/env bash
# How the real menu ends, and when it must not: a program that cannot be
# started is reported and the menu stays on it; SIGTERM, SIGINT and SIGHUP
# (shutdown, logout, Ctrl+C) end it at once with status 0, starting nothing,
# even while a settings routine waits, while it says goodbye, or with Enter
# on a program; so does its display going away; the close button does not.
#   real_zindle_endings_e2e.sh ZINDLE SOUND_DIR [WM-CLOSE]
set -u
zindle=$1
sounds=$2
wm_close=${3:-}
source "$(dirname "$0")/../lib/menu.sh"

cp "$sounds/zindle1.wav" "$work/"
# "broken" names an interpreter that is not there; "good" notes that it ran.
printf '#!/no/such/interpreter\n' > "$work/broken"
printf '#!/bin/sh\ntouch "%s/started-good"\n' "$work" > "$work/good"
chmod +x "$work/broken" "$work/good"

start_xvfb || fail "Xvfb did not start"

# 1. A program that cannot be started: the menu says so and stays on it.
start_menu
wait_for_line "exit" || fail "the menu never announced the exit entry"
focus_menu || fail "no menu window"
press Down
wait_for_line "broken" || fail "Down did not announce broken"
press Return
wait_for_line "sorry, broken could not be started" || fail "no word that broken could not be started"
kill -0 "$menu_pid" 2>/dev/null || fail "the menu ended after the failed start"
# Still on that entry: Down goes on to the next.
press Down
wait_for_line "good" || fail "the menu did not stay on the entry that failed"

# 2. The close button is refused, and acts as Escape: the exit entry is
#    chosen and said again.
if [ -n "$wm_close" ]; then
  "$wm_close" "$(menu_window)" || fail "could not send the close message"
  wait_for_line "exit" 2 || fail "the close button ended the menu or did not act as Escape"
  kill -0 "$menu_pid" 2>/dev/null || fail "the close button ended the menu"
fi

# 3. SIGTERM ends it at once, quietly.
kill -TERM "$menu_pid"
menu_ends 5 || fail "the menu did not end on SIGTERM"
[ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status on SIGTERM"

# 4. SIGINT and SIGHUP, in the middle of the rate setting: nothing written,
#    nothing started.
for sig in INT HUP; do
  start_menu
  wait_for_line "exit" || fail "the menu never announced the exit entry"
  focus_menu || fail "no menu window"
  press Control_L
  wait_for_line "to adjust the speech rate, use the arrow keys and then press enter" \
    || fail "Control did not start the rate setting"
  press Up
  kill -"$sig" "$menu_pid"
  menu_ends 5 || fail "the menu did not end on SIG$sig"
  [ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status on SIG$sig"
  grep -qx "Exiting program" "$work/out.txt" && fail "the menu said goodbye on SIG$sig"
done

[ -e "$work/started-good" ] && fail "a program was started"
[ -n "$(find "$work" -iname zindle.cfg)" ] && fail "a settings file was written"

# 5. A signal while it says goodbye on the exit entry: it ends at once, the
#    rest unsaid. Slow speech (the settings of an earlier run), so that the
#    goodbye lasts longer than the bound of the ending.
printf ' 0\r\n-8\r\n' > "$work/zindle.cfg"
for sig in TERM HUP INT; do
  start_menu
  wait_for_line "exit" || fail "the menu never announced the exit entry"
  focus_menu || fail "no menu window"
  press Return
  wait_for_line "Thank you for playing Corvanworks games" || fail "no goodbye on the exit entry"
  kill -"$sig" "$menu_pid"
  menu_ends 3 || fail "the menu went on saying goodbye after SIG$sig"
  [ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status on SIG$sig during its goodbye"
  grep -qx "Exiting program" "$work/out.txt" && fail "the menu said all of its goodbye after SIG$sig"
done

# 6. Enter on a program and a signal that come at once (both waiting while
#    the menu is stopped): nothing is started.
start_menu
wait_for_line "exit" || fail "the menu never announced the exit entry"
focus_menu || fail "no menu window"
press Down
press Down
wait_for_line "good" || fail "Down did not announce good"
kill -STOP "$menu_pid"
press Return
kill -TERM "$menu_pid"
kill -CONT "$menu_pid"
menu_ends 5 || fail "the menu did not end on SIGTERM with Enter"
[ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status on SIGTERM with Enter"
sleep 1
[ -e "$work/started-good" ] && fail "a program was started after SIGTERM"

# 7. The display going away (the test's own Xvfb killed) ends the menu as a
#    signal does, starting nothing. Last, as it takes the display.
start_menu
wait_for_line "exit" || fail "the menu never announced the exit entry"
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
menu_ends 5 || fail "the menu did not end when its display went away"
[ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status when its display went away"
[ -e "$work/started-good" ] && fail "a program was started when the display went away"
echo "ok: failed start reported, close refused, SIGTERM, SIGINT and SIGHUP end the menu, in its goodbye too; Enter with a signal starts nothing; a display gone ends it"
