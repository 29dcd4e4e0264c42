#!/usr/bin/env bash
# A check program of the desktop's tests built with emscripten, as the
# site's code is, and run under node, so that the web build is held to the
# same kept values as the desktop's.
#   node_check.sh SOURCE... [-- ARGUMENT...]   sources from the tree's root
# Skipped where a package of scripts/install-deps --web is missing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=$("$root/scripts/install-deps" --web --check) ||
  { echo "SKIP: $missing (scripts/install-deps --web installs it)"; exit 77; }
source "$root/tests/lib/scratch.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
sources=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do sources+=("$root/$1"); shift; done
[ $# -gt 0 ] && shift
em++ -std=c++20 -O2 -fexceptions -I"$root" -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 \
  "${sources[@]}" -o "$work/check.js" \
  > "$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAIL: the check did not build with emscripten"; exit 1; }
# One file, the module inside: this emscripten would fetch a .wasm beside
# it, which newer nodes refuse for a path.
node "$work/check.js" "$@"
