# Sourced by the scripts that run a real window: starts Xvfb on a display it
# picks itself, exports DISPLAY and sets xvfb_pid. Needs $work for its files.
#
# Without a session bus address, libdbus (which SDL starts with its event
# system) forks dbus-launch to look for a bus, while the speech engine's
# thread is loading. Under the sanitizers, whose fork takes no allocator lock,
# that child can hang, and the program with it, before it says a word. A
# desktop session always names its bus, so the tests name one that is not
# there: libdbus then fails at once, without a fork.
start_xvfb() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
  # Emptied first: a second Xvfb of the same test must not be taken for
  # the first one, whose number the file holds until this one writes its own.
  : > "$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}
