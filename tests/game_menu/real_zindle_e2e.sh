#!/usr/bin/env bash
# The real menu under Xvfb with SDL's disk audio driver, driven by xdotool:
# Down, Down and Enter start the second program of the folder, in that folder,
# and the menu ends; the captured audio is not silent.
#   real_zindle_e2e.sh ZINDLE SOUND_DIR
set -u
zindle=$1
sounds=$2
source "$(dirname "$0")/../lib/menu.sh"

cp "$sounds/zindle1.wav" "$work/"
for name in alpha bravo; do
  printf '#!/bin/sh\npwd > "%s/mark-%s"\n' "$work" "$name" > "$work/$name"
  chmod +x "$work/$name"
done
start_xvfb || fail "Xvfb did not start"
start_menu

wait_for_line "exit" || fail "the menu never announced the exit entry"
focus_menu || fail "no menu window"
press Down
wait_for_line "alpha" || fail "Down did not announce alpha"
press Down
wait_for_line "bravo" || fail "Down did not announce bravo"
press Return

menu_ends 10 || fail "the menu did not end after Enter"
[ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status"

for _ in $(seq 1 50); do [ -s "$work/mark-bravo" ] && break; sleep 0.1; done
[ -s "$work/mark-bravo" ] || fail "bravo was not started"
[ "$(cat "$work/mark-bravo")" = "$work" ] || fail "bravo ran in $(cat "$work/mark-bravo"), not $work"
[ -e "$work/mark-alpha" ] && fail "alpha was started too"

# The captured audio holds sound, not only silence.
[ -s "$work/audio.raw" ] || fail "no audio was captured"
peak=$(od -An -v -t d2 -w2 "$work/audio.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "the captured audio is silent (peak $peak)"
echo "ok: bravo started in its folder, menu ended, audio peak $peak"
