#!/usr/bin/env bash
# A desktop player and a browser player in one room: builds the site
# (scripts/web, into build-web), starts a mosquitto of the test's own with
# TCP and WebSocket listeners and an Xvfb, and has web_room_e2e.py play the
# room between the real vorranet (on TCP) and room.html in headless Chromium
# (on WebSocket). Skipped where what it needs is missing (site.sh), as
# web_e2e is.
#   web_room_e2e.sh VORRANET PROGRAM_DIR
set -u
program=$1
program_dir=$2
source "$(dirname "$0")/site.sh"
need_tools Xvfb xdotool
source "$root/tests/lib/broker.sh"
source "$root/tests/lib/xvfb.sh"
start_broker ann:Ann-secret-1 eve:Eve-secret-2 || { echo "FAIL: the broker did not start"; exit 1; }
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
/usr/bin/python3 "$root/tests/web/web_room_e2e.py" "$root/build-web/site" "$program" "$program_dir" "$work" \
  "$broker_port" "$broker_ws_port" || { for f in "$work"/ann.out "$work"/ann.err; do echo "--- $f"; tail -n 30 "$f"; done; exit 1; }
