# Sourced first by the tests that drive the real board game under Xvfb,
# before vorra.sh: skips the test (77) without Xvfb or xdotool, makes the
# scratch folder $work (removed at the end with the game and Xvfb, a stopped
# game too) and gives fail.

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- game output:"; cat "$work/out.txt" 2>/dev/null; echo "--- game errors:"; cat "$work/err.txt" 2>/dev/null; exit 1; }
