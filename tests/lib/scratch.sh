# Sourced by the test and benchmark scripts for their scratch folder, the
# one of the shell side (testkit/ScratchFolder.h is the one of C++): makes
# $work, and at exit ends the processes handed to end_at_exit and runs the
# commands handed to at_exit (the last handed first), then ends Xvfb
# ($xvfb_pid, set by start_xvfb) and removes $work.

# need_tools TOOL...: the script is skipped when one is missing (status 77,
# ctest's skip; a benchmark sets skip_status=0 first, as scripts/bench runs
# on).
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit "${skip_status:-77}"; }
  done
}

work=$(mktemp -d)
xvfb_pid=""
scratch_exits=()

# at_exit COMMAND: a command (a string, run by eval) for the end.
at_exit() { scratch_exits=("$1" "${scratch_exits[@]}"); }

# end_at_exit [-SIGNAL] NAME...: the variables that hold, or will hold, the
# ids of processes to end (with SIGKILL unless told) and wait for.
end_at_exit() {
  local signal=-KILL name
  case "${1:-}" in -*) signal=$1; shift ;; esac
  for name in "$@"; do
    [ -n "${!name+set}" ] || printf -v "$name" ''
    at_exit "[ -n \"\$$name\" ] && { kill $signal \"\$$name\"; wait \"\$$name\"; } 2>/dev/null"
  done
}

scratch_cleanup() {
  local command
  for command in "${scratch_exits[@]}"; do eval "$command"; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap scratch_cleanup EXIT
