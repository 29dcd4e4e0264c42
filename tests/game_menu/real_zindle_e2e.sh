#!/usr/bin/env bash
# The real menu under Xvfb with SDL's disk audio driver, driven by xdotool:
# Down, Down and Enter start the second program of the folder, in that folder,
# and the menu ends; the captured audio is not silent.
#   real_zindle_e2e.sh ZINDLE SOUND_DIR
set -u
zindle=$1
sounds=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
menu_pid=""
cleanup() {
  [ -n "$menu_pid" ] && kill "$menu_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- menu output:"; cat "$work/out.txt" 2>/dev/null; echo "--- menu errors:"; cat "$work/err.txt" 2>/dev/null; exit 1; }

cp "$sounds/zindle1.wav" "$work/"
for name in alpha bravo; do
  printf '#!/bin/sh\npwd > "%s/mark-%s"\n' "$work" "$name" > "$work/$name"
  chmod +x "$work/$name"
done
mkdir -p "$work/home"

source "$(dirname "$0")/../../tests/lib/xvfb.sh"
start_xvfb || fail "Xvfb did not start"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
(cd "$work" && exec "$zindle") >"$work/out.txt" 2>"$work/err.txt" &
menu_pid=$!

# Waits until the menu has said a line (its texts also go to standard output).
wait_for_line() {
  for _ in $(seq 1 300); do
    grep -qx -- "$1" "$work/out.txt" 2>/dev/null && return 0
    kill -0 "$menu_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
press() {
  xdotool key --clearmodifiers "$1"
}

wait_for_line "exit" || fail "the menu never announced the exit entry"
window=$(xdotool search --class zindle | tail -n 1)
[ -n "$window" ] || fail "no menu window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
press Down
wait_for_line "alpha" || fail "Down did not announce alpha"
press Down
wait_for_line "bravo" || fail "Down did not announce bravo"
press Return

for _ in $(seq 1 100); do kill -0 "$menu_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$menu_pid" 2>/dev/null && fail "the menu did not end after Enter"
wait "$menu_pid"; status=$?
menu_pid=""
[ "$status" -eq 0 ] || fail "the menu exited with $status"

for _ in $(seq 1 50); do [ -s "$work/mark-bravo" ] && break; sleep 0.1; done
[ -s "$work/mark-bravo" ] || fail "bravo was not started"
[ "$(cat "$work/mark-bravo")" = "$work" ] || fail "bravo ran in $(cat "$work/mark-bravo"), not $work"
[ -e "$work/mark-alpha" ] && fail "alpha was started too"

# The captured audio holds sound, not only silence.
[ -s "$work/audio.raw" ] || fail "no audio was captured"
peak=$(od -An -v -t d2 -w2 "$work/audio.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "the captured audio is silent (peak $peak)"
echo "ok: bravo started in its folder, menu ended, audio peak $peak"
