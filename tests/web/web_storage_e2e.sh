#!/usr/bin/env bash
# The web version's storage end to end: builds the site, then plays it in
# headless Chromium (web_storage_e2e.py): two tabs, a full storage, storage
# that cannot be used, a game left mid-game. Skipped where what it needs is
# missing (site.sh), as web_e2e is.
set -u
source "$(dirname "$0")/site.sh"
/usr/bin/python3 "$root/tests/web/web_storage_e2e.py" "$root/build-web/site"
