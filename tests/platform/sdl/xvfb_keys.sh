#!/bin/bash
# The real SDL window under a virtual X server: keys sent with xdotool must
# arrive as the right virtual-key codes, a nested wait must work, the waiting
# window must use well under 1 % of a core, and SIGTERM, SIGINT and SIGHUP (and
# the display going away) end the waits (Terminated), never as a close
# request, even in a nested wait.
# With WM-CLOSE (a program that sends a window the window manager's close
# message), the close button must give exactly one close request.
# Usage: xvfb_keys.sh PROBE [WM-CLOSE]. Exit 77 (skipped) when Xvfb or
# xdotool is missing.
set -u
probe=$1
wm_close=${2:-}
source "$(dirname "$0")/../../lib/scratch.sh"
need_tools Xvfb xdotool
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
pids=()
at_exit 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done'
fail() {
    echo "FAIL: $*"
    echo "--- probe output:"; cat "$work/out" 2>/dev/null
    echo "--- probe errors:"; cat "$work/err" 2>/dev/null
    exit 1
}
# wait_for PATTERN SECONDS: until a line of the probe's output matches.
wait_for() {
    local tries=$(( $2 * 20 ))
    for (( i = 0; i < tries; i++ )); do
        grep -q -- "$1" "$work/out" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# (start_xvfb's -noreset keeps the keyboard state between clients: NumLock, below.)
source "$(dirname "$0")/../../lib/xvfb.sh"
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

send() { timeout 10 xdotool key --delay 40 "$@" || fail "xdotool key $*"; }
# NumLock is on before the program starts, as on many a user's machine.
send Num_Lock

# start_probe [OPTION]: a probe with its window focused (there is no window
# manager to do it); sets probe_pid and wid.
start_probe() {
    "$probe" "$@" >"$work/out" 2>"$work/err" &
    probe_pid=$!
    pids+=($probe_pid)
    wait_for '^ready$' 10 || fail "the probe did not open its window"
    wid=$(timeout 10 xdotool search --sync --name '^real-window-probe$' | tail -n 1)
    [ -n "$wid" ] || fail "the probe's window was not found"
    timeout 10 xdotool windowfocus --sync "$wid" || fail "the window could not be focused"
}

# This run waits before it shows its window; the later ones do not.
start_probe --wait-first

# The keypad keys are sent by their NumLock-off names (KP_End is the keypad's
# 1, KP_Delete its decimal point): xdotool then presses the bare key, while
# for KP_1 it would fiddle with NumLock itself. The NumLock state decides.
send a 5 Return KP_Enter F12 Control_L Up period
send n b
send KP_End KP_Delete
send Num_Lock KP_End KP_Delete
expected="ready
key 65
key 53
key 13
key 13
key 123
key 17
key 38
key 190
key 78
nested 66
key 97
key 110
key 35
key 46"
wait_for '^key 46$' 10
[ "$(cat "$work/out")" = "$expected" ] || {
    diff <(echo "$expected") "$work/out"
    fail "the codes received differ from those expected"
}

# A timed wait with nothing to end it early lasts its time, no less.
send t
wait_for '^waited ' 10 || fail "no timed wait"
waited=$(sed -n 's/^waited //p' "$work/out")
(( waited >= 245 && waited < 1000 )) || fail "waitEvents(0.25) took $waited ms"

# After a beep the audio device closes by itself while the program waits
# without a timeout: the wait wakes for the audio output's housekeeping.
send p
wait_for '^beep$' 10 || fail "no beep"
send o
wait_for '^device open$' 10 || fail "the beep did not open the audio device"
sleep 3
send o
wait_for '^device closed$' 10 || fail "the audio device stayed open while the window waited"

# Waiting for a key (device closed): CPU time of the whole process (all threads) over 10 s.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$probe_pid/stat"; }
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
used=$(( after - before ))
echo "CPU while waiting: $used ticks of 1/$hz s in 10 s ($(awk -v u="$used" -v h="$hz" 'BEGIN { printf "%.2f", u * 100 / (10 * h) }') % of a core)"
(( used * 100 < 10 * hz )) || fail "the waiting window used $used ticks in 10 s (1 % is $(( hz / 10 )))"

# The close button reaches the program as one close request, and the probe
# ends on it.
how="no close button"
if [ -n "$wm_close" ]; then
    how="close button"
    "$wm_close" "$wid" || fail "could not send the close message"
    wait_for '^close$' 10 || fail "no close request after the $how"
    wait "$probe_pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the probe ended with status $status"
    [ "$(grep -c '^close$' "$work/out")" -eq 1 ] || fail "more than one close request for one $how"
else
    kill -TERM "$probe_pid"
    wait "$probe_pid"
fi

# Each termination signal ends the probe's wait (a nested one too), and it
# is no close request.
for sig in TERM INT HUP; do
    start_probe
    send n
    wait_for '^key 78$' 10 || fail "the window did not get its key"
    kill -"$sig" "$probe_pid"
    wait_for '^terminated$' 10 || fail "SIG$sig did not end the nested wait"
    wait "$probe_pid" || fail "the probe ended with status $? after SIG$sig"
    grep -q '^close$' "$work/out" && fail "SIG$sig arrived as a close request"
done

# The display going away (the X server killed) ends the nested wait as a
# signal does: status 0, no close request. Last, as it takes the display.
start_probe
send n
wait_for '^key 78$' 10 || fail "the window did not get its key"
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
wait_for '^terminated$' 10 || fail "the display going away did not end the nested wait"
wait "$probe_pid" || fail "the probe ended with status $? when its display went away"
grep -q '^close$' "$work/out" && fail "the display going away arrived as a close request"
echo "PASS: keys, nested wait, timed wait ($waited ms for 250), audio closed when idle, idle CPU, $how, SIGTERM, SIGINT, SIGHUP and the display gone"
