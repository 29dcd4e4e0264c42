#!/usr/bin/env bash
# The web page's access for screen reader users end to end: builds the site
# (scripts/web, into build-web), then checks it in headless Chromium
# (web_access_e2e.py) with axe-core, pinned in tests/web/axe. Skipped, with
# the reason, where a package of scripts/install-deps --web, the speech
# engine or axe-core is missing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
axe="$root/tests/web/axe/node_modules/axe-core/axe.min.js"
[ -f "$axe" ] || { echo "SKIP: axe-core is missing (scripts/install-deps --web installs it)"; exit 77; }
source "$root/tests/web/site.sh"
# Not exec'd: the scratch folder goes at the end.
/usr/bin/python3 "$root/tests/web/web_access_e2e.py" "$root/build-web/site" "$axe"
