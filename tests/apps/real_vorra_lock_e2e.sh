#!/usr/bin/env bash
# Two real board games on one data folder, under Xvfb: while the first waits
# at its first question, a second says that vorra is already running, ends
# at once with status 0, changes nothing in the data folder (every file's
# bytes, inode and time) and starts the menu. Killed outright, the first
# leaves nothing locked: the next start plays.
#   real_vorra_lock_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/scratch.sh"
need_tools Xvfb xdotool
end_at_exit second_pid game_pid
fail() {
  echo "FAIL: $*"
  echo "--- first game:"; cat "$work/out.txt" "$work/err.txt" 2>/dev/null
  echo "--- second game:"; cat "$work/second.out" "$work/second.err" 2>/dev/null
  exit 1
}

printf '#!/bin/sh\necho started >> "%s/menu-started"\n' "$work" > "$work/zindle"
chmod +x "$work/zindle"
source "$(dirname "$0")/../lib/vorra.sh"
# What the data folder holds: every entry's name, inode, time to the
# nanosecond and checksum, and the folder's own.
folder_state() {
  (cd "$data" && stat -c '%n %i %.9Y' . * && md5sum -- *)
}

# 1. The first game, at its first question; its time stamps set far back so
#    that any later write shows.
start_game
skip_title
wait_for_line "Would you like to read the instructions?" || fail "the first game never asked"
[ -e "$data/vorra.lock" ] || fail "no lock file in $data"
touch -h -d 2001-01-01 "$data"/* "$data"
before=$(folder_state)

# 2. The second game on the same home.
(cd "$work" && SDL_DISKAUDIOFILE="$work/second.raw" exec "$bin/vorra") >"$work/second.out" 2>"$work/second.err" &
second_pid=$!
for _ in $(seq 1 300); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second_pid" 2>/dev/null && fail "the second game did not end"
wait "$second_pid"; status=$?
second_pid=""
[ "$status" -eq 0 ] || fail "the second game exited with $status"
grep -qx "sorry, but vorra is already running, and only one game can be played at a time" "$work/second.out" \
  || fail "the second game did not say that vorra is already running"
grep -qx "PC" "$work/second.out" && fail "the second game played its title"
[ "$(folder_state)" = "$before" ] || fail "the second game changed the data folder:
$(diff <(echo "$before") <(folder_state))"
for _ in $(seq 1 50); do [ -s "$work/menu-started" ] && break; sleep 0.1; done
[ "$(wc -l < "$work/menu-started")" -eq 1 ] || fail "the second game did not start the menu"
kill -0 "$game_pid" 2>/dev/null || fail "the first game ended"

# 3. The first game killed outright: the next one plays.
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
start_game
skip_title
wait_for_line "Would you like to read the instructions?" || fail "the game after a killed one did not play"
kill -TERM "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
echo "ok: the second game was turned away and wrote nothing; a killed game left no lock"
