#!/usr/bin/env bash
# The seeded draws of the web build: the table check (tests/platform/draws)
# built with emscripten, as the site's code is, and run under node against
# the same kept table the desktop build passes. Skipped where a package of
# scripts/install-deps --web is missing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=$("$root/scripts/install-deps" --web --check) ||
  { echo "SKIP: $missing (scripts/install-deps --web installs it)"; exit 77; }
source "$root/tests/lib/scratch.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
em++ -std=c++20 -O2 -I"$root" -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 \
  "$root/platform/SeededDraws.cpp" "$root/tests/platform/draws/draws_check.cpp" -o "$work/draws_check.js" \
  > "$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAIL: the check did not build with emscripten"; exit 1; }
# One file, the module inside: this emscripten would fetch a .wasm beside
# it, which newer nodes refuse for a path.
node "$work/draws_check.js" "$root/tests/platform/draws/draws_for_seeds.txt"
