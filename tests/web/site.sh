# Sourced by the web version's browser tests: skips, with the reason, where a
# package of scripts/install-deps --web or the speech engine is missing
# (scripts/web would install it, and a test installs nothing), then builds the
# site (scripts/web, into build-web) with the scratch folder $work. Sets $root.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
skip() { echo "SKIP: $* (scripts/install-deps --web installs it)"; exit 77; }
missing=$("$root/scripts/install-deps" --web --check) || skip "$missing"
[ -f "$root/platform/web/engine/node_modules/@echogarden/espeak-ng-emscripten/espeak-ng.js" ] ||
  skip "the web speech engine is missing"

source "$root/tests/lib/scratch.sh"
"$root/scripts/web" > "$work/build.log" 2>&1 || {
  cat "$work/build.log"; echo "FAIL: the site did not build"; exit 1; }
