#!/usr/bin/env bash
# scripts/web in a fresh clone, which has neither the speech engine nor a
# build: it must install the engine itself (npm ci, from npm's cache where
# the package is there) and build the site. The clone is made of the files
# git keeps here as they stand, so a change is tried before it is committed.
# Skipped where a Debian package of scripts/install-deps --web is missing:
# scripts/web would install it, and a test installs nothing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=$("$root/scripts/install-deps" --web --check) ||
  { echo "SKIP: $missing (scripts/install-deps --web installs it)"; exit 77; }
source "$root/tests/lib/scratch.sh"
need_tools git
fail() { echo "FAIL: $*"; exit 1; }

clone=$work/clone
mkdir "$clone"
(cd "$root" && git ls-files -z --cached --others --exclude-standard) > "$work/files" ||
  { echo "SKIP: $root is not a git checkout"; exit 77; }
# A file deleted but not yet committed is not in the clone either.
while IFS= read -r -d '' f; do
  [ -e "$root/$f" ] && printf '%s\0' "$f"
done < "$work/files" > "$work/present"
tar -C "$root" --null -T "$work/present" -cf - | tar -C "$clone" -xf - || fail "the files could not be copied"
[ ! -e "$clone/platform/web/engine/node_modules" ] || fail "the clone has the speech engine already"

# Bounded: timeout ends the whole group (npm, cmake, emcc) at the limit.
timeout -k 10 600 "$clone/scripts/web" > "$work/web.log" 2>&1
status=$?
[ "$status" -eq 0 ] || { tail -n 30 "$work/web.log"; fail "scripts/web in a fresh clone ended with status $status"; }
grep -qx "The site is in $clone/build-web/site" "$work/web.log" || { cat "$work/web.log"; fail "scripts/web did not say where the site is"; }
for f in index.html vorra-page.js vorra-storage.js vorra.js vorra.wasm vorra.data speech-worker.js speech-worklet.js \
         espeak-ng.js espeak-ng.data package.json; do
  [ -s "$clone/build-web/site/$f" ] || fail "the clone's site lacks $f"
done
echo "ok: scripts/web installed the speech engine and built the site in a fresh clone"
