#!/usr/bin/env bash
# The installed menu, started through its launcher under Xvfb with SDL's
# disk audio driver, from another folder and a home without a documents
# folder: it speaks, lists the game of its folder and nothing else, starts it
# in that folder, and the files of both land in ~/Documents/corvanworks, never
# in the install. Then a home whose user-dirs.dirs names another documents
# folder: the menu keeps its files there and no ~/Documents is made.
#   installed_menu_e2e.sh BUILD PROGRAM_DIR LAUNCHER_DIR
set -u
source "$(dirname "$0")/../lib/menu.sh"
source "$(dirname "$0")/packaging.sh" "$@"
end_at_exit game_pid

prefix="$work/odd prefix'x"
install_into "$prefix"
folder="$prefix/$program_dir"
zindle="$prefix/$launcher_dir/zindle"
before=$(ls -la "$folder")
start_xvfb || fail "Xvfb did not start"

# lines TEXT: how often the menu has said TEXT.
lines() { grep -cx -- "$1" "$work/out.txt" 2>/dev/null; }
# until_said TEXT N: until TEXT has been said N times (30 s at most).
until_said() {
  for _ in $(seq 1 300); do
    [ "$(lines "$1")" -ge "$2" ] && return 0
    kill -0 "$menu_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# 1. A home with nothing in it.
start_menu
wait_for_line "welcome to corvanworks games" || fail "the menu never welcomed"
wait_for_line "exit" || fail "the menu never announced the exit entry"
focus_menu || fail "no menu window"
# The list is exit, vorra and vorranet: Down three times comes back round
# to exit.
press Down
until_said "vorra" 1 || fail "Down did not announce vorra"
press Down
until_said "vorranet" 1 || fail "the second Down did not announce vorranet"
press Down
until_said "exit" 2 || fail "the third Down did not come back to exit"
press Up
until_said "vorranet" 2 || fail "Up did not announce vorranet"
press Up
until_said "vorra" 2 || fail "the second Up did not announce vorra"
[ -s "$work/audio.raw" ] || fail "no audio was captured"
peak=$(od -An -v -t d2 -w2 "$work/audio.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "the captured audio is silent (peak $peak)"
press Return
menu_ends 10 || fail "the menu did not end after Enter"
[ "$menu_status" -eq 0 ] || fail "the menu exited with $menu_status"

for _ in $(seq 1 100); do
  window=$(xdotool search --class vorra 2>/dev/null | tail -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "vorra was not started"
game_pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$game_pid/exe")" = "$folder/vorra" ] || fail "the game started is $(readlink "/proc/$game_pid/exe")"
[ "$(readlink "/proc/$game_pid/cwd")" = "$folder" ] || fail "vorra runs in $(readlink "/proc/$game_pid/cwd")"
data="$work/home/Documents/corvanworks"
for _ in $(seq 1 100); do [ -s "$data/vorra.txt" ] && break; sleep 0.1; done
[ -s "$data/zindle.txt" ] || fail "the menu's readme is not in $data"
[ -s "$data/vorra.txt" ] || fail "the game's readme is not in $data"
kill -KILL "$game_pid"
game_pid=""
[ "$(ls -la "$folder")" = "$before" ] || fail "something was written into the install: $(ls -la "$folder")"

# 2. A home whose documents folder is another one.
rm -rf "$work/home"
mkdir -p "$work/home/.config" "$work/home/Dokumente"
printf '%s\n' 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"' > "$work/home/.config/user-dirs.dirs"
start_menu
wait_for_line "exit" || fail "the menu never announced the exit entry"
[ -s "$work/home/Dokumente/corvanworks/zindle.txt" ] || fail "the menu's readme is not in ~/Dokumente/corvanworks"
[ -e "$work/home/Documents" ] && fail "a ~/Documents was made beside ~/Dokumente"
focus_menu || fail "no menu window"
press Return
menu_ends 20 || fail "the menu did not end on exit"
[ "$(ls -la "$folder")" = "$before" ] || fail "something was written into the install: $(ls -la "$folder")"
echo "ok: the installed menu spoke (peak $peak), listed and started vorra in $folder"
