# Sourced first by the tests that drive the real board game under Xvfb,
# before vorra.sh: skips the test (77) without Xvfb or xdotool, makes the
# scratch folder $work (removed at the end with the game and Xvfb, a stopped
# game too) and gives fail.

source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
need_tools Xvfb xdotool
end_at_exit game_pid
fail() { echo "FAIL: $*"; echo "--- game output:"; cat "$work/out.txt" 2>/dev/null; echo "--- game errors:"; cat "$work/err.txt" 2>/dev/null; exit 1; }
