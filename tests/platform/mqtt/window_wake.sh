#!/usr/bin/env bash
# The real window's wait for input, without a timeout, ends when a message
# comes to the real platform's broker, and not before (no polling: it
# returns a few times in the second it waits, not hundreds).
#   window_wake.sh WINDOW-WAKE
set -u
probe=$1
source "$(dirname "$0")/../../lib/scratch.sh"
source "$(dirname "$0")/../../lib/xvfb.sh"
source "$(dirname "$0")/../../lib/broker.sh"
need_tools Xvfb mosquitto_pub
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
start_broker alice:alice-pass bob:bob-pass || { echo "FAIL: the broker did not start"; exit 1; }

probe_pid=""
end_at_exit probe_pid
VORRA_TEST_PASSWORD=alice-pass "$probe" "$broker_port" >"$work/out" 2>"$work/err" &
probe_pid=$!
for _ in $(seq 1 1000); do
  grep -qx waiting "$work/out" && break
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.01
done
grep -qx waiting "$work/out" || { echo "FAIL: the probe did not connect"; cat "$work/out" "$work/err"; exit 1; }

sleep 1
mosquitto_pub -p "$broker_port" -u bob -P bob-pass -q 1 -t vorra/1/bob/room/r/entry -m hello \
  || { echo "FAIL: mosquitto_pub"; exit 1; }
for _ in $(seq 1 1000); do
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.01
done
kill -0 "$probe_pid" 2>/dev/null && { echo "FAIL: the wait did not end at the message"; cat "$work/err"; exit 1; }
wait "$probe_pid"
status=$?
probe_pid=""
line=$(grep '^taken' "$work/out")
[ "$status" -eq 0 ] && [[ $line =~ ^taken\ hello\ after\ ([0-9]+)\ wakes$ ]] \
  || { echo "FAIL: the wait did not end at the message (status $status)"; cat "$work/out" "$work/err"; exit 1; }
wakes=${BASH_REMATCH[1]}
[ "$wakes" -le 10 ] || { echo "FAIL: the wait returned $wakes times in a second: polling"; exit 1; }
echo "ok: the window's wait ended at the message, after $wakes wakes"
