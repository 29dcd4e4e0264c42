# Sourced by the scripts that run the real menu under Xvfb, after $zindle is
# set: skips the test (77) without Xvfb or xdotool, makes the scratch folder
# $work (removed at the end with the menu and Xvfb), and gives fail. The
# menu's texts also go to its standard output, $work/out.txt, which is how
# the scripts hear it.

source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
need_tools Xvfb xdotool
end_at_exit menu_pid
fail() { echo "FAIL: $*"; echo "--- menu output:"; cat "$work/out.txt" 2>/dev/null; echo "--- menu errors:"; cat "$work/err.txt" 2>/dev/null; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# start_menu: the menu in $work, with a home of its own and SDL's disk audio
# (or the driver named by $menu_audio_driver).
# Its output files are emptied here, before it starts: the redirections below
# run in the background, whenever that process gets to them, and until then
# the waits would still read what the last menu said.
start_menu() {
  mkdir -p "$work/home"
  : >"$work/out.txt"
  : >"$work/err.txt"
  (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
     SDL_AUDIODRIVER="${menu_audio_driver:-disk}" SDL_DISKAUDIOFILE="$work/audio.raw" exec "$zindle") \
    >>"$work/out.txt" 2>>"$work/err.txt" &
  menu_pid=$!
}

# own_size: how many bytes the menu's own audio output has written so far.
own_size() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }

# own_sound FROM: seconds of sound in the menu's own audio output after byte
# FROM (22050 samples a second, a block of 10 ms a line).
own_sound() {
  tail -c +"$(( $1 + 1 ))" "$work/audio.raw" 2>/dev/null | od -An -v -t d2 -w882 |
    awk '{ s = 0; for (i = 1; i <= NF; i += 2) s += $i * $i; if (s / (NF / 2) > 10000) n++ } END { print (n + 0) / 100 }'
}

# wait_for_line TEXT [TIMES]: until the menu has said the line, TIMES times
# (once unless given), 30 s at most.
wait_for_line() {
  local times=${2:-1}
  for _ in $(seq 1 300); do
    [ "$(grep -cx -- "$1" "$work/out.txt" 2>/dev/null)" -ge "$times" ] && return 0
    kill -0 "$menu_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# menu_window: the window of this menu, not one a menu before it left.
menu_window() {
  xdotool search --all --pid "$menu_pid" --class zindle | tail -n 1
}

# focus_menu: the menu's window gets the keys.
focus_menu() {
  local window
  window=$(menu_window)
  [ -n "$window" ] || return 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

press() {
  xdotool key --clearmodifiers "$1"
}

# menu_ends SECONDS: the menu has ended within that time; its exit status in
# $menu_status.
menu_ends() {
  for _ in $(seq 1 $(( $1 * 10 ))); do kill -0 "$menu_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$menu_pid" 2>/dev/null && return 1
  wait "$menu_pid"; menu_status=$?
  menu_pid=""
  return 0
}
