#!/usr/bin/env bash
# A wake-up that reaches the X server after its window is gone (BadWindow on
# a sent event) leaves the program running; any other X error still ends it.
#   late_wake.sh LATE-WAKE
set -u
late_wake=$1
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is missing"; exit 77; }
work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../lib/xvfb.sh"
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

"$late_wake" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] && grep -qx survived "$work/out" \
  || { echo "FAIL: a late wake-up ended the program (status $status)"; cat "$work/err"; exit 1; }

"$late_wake" --other >"$work/out" 2>"$work/err"
status=$?
[ "$status" -ne 0 ] && grep -q "BadWindow" "$work/err" && ! grep -q survived "$work/out" \
  || { echo "FAIL: another X error did not end the program (status $status)"; cat "$work/err"; exit 1; }
echo "ok: a late wake-up is passed over, other X errors still end the program"
