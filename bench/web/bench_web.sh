#!/usr/bin/env bash
# Builds the web version (scripts/web) and measures its budgets in headless
# Chromium (bench_web.py). Says so and ends where a tool is missing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in emcmake chromium chromedriver pulseaudio parec; do
  command -v "$tool" >/dev/null || { echo "not measured: $tool is missing (scripts/install-deps --web)"; exit 1; }
done
"$root/scripts/web" > /dev/null || { echo "the site did not build"; exit 1; }
exec /usr/bin/python3 "$root/bench/web/bench_web.py" "$root/build-web/site"
