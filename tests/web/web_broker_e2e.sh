#!/usr/bin/env bash
# The page's broker end to end: builds the site and the broker's check page
# (scripts/web, into build-web), then has that page and a native client
# exchange messages over a mosquitto of the test's own (web_broker_e2e.py).
# Skipped where what it needs is missing (site.sh), as web_e2e is.
set -u
source "$(dirname "$0")/site.sh"
for tool in /usr/sbin/mosquitto mosquitto_passwd mosquitto_sub mosquitto_pub; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
/usr/bin/python3 "$root/tests/web/web_broker_e2e.py" "$root/build-web/broker-check"
