#!/usr/bin/env bash
# The web version end to end: builds the site (scripts/web, into build-web),
# checks its speech engine and voices under node (engine_check.mjs), then
# plays it in headless Chromium driven by chromedriver, its sound going to a
# PulseAudio of the test's own (web_e2e.py). Skipped where what it needs is
# missing (site.sh).
set -u
source "$(dirname "$0")/site.sh"
# The engine with the voice data as cut, under node as Debian 12's node 18
# loads it: newer nodes guess a .js file's module type from its syntax where
# no package.json says it, and the check turns that guess off where the node
# has it. Then the page in the browser (not exec'd: the scratch folder goes at
# the end).
no_guess=()
node --no-experimental-detect-module -e '' 2>/dev/null && no_guess=(--no-experimental-detect-module)
node "${no_guess[@]}" "$root/tests/web/engine_check.mjs" "$root/build-web/site" "$root/platform/EngineTables.cpp" ||
  exit 1
/usr/bin/python3 "$root/tests/web/web_e2e.py" "$root/build-web/site"
