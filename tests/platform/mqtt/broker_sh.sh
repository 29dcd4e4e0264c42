#!/usr/bin/env bash
# The scripts' test broker (tests/lib/broker.sh): users with their
# passwords and the access rule, a retained message that survives SIGKILL
# once saved, and a restart on the same ports; skipped without mosquitto.
set -u
source "$(dirname "$0")/../../lib/scratch.sh"
source "$(dirname "$0")/../../lib/broker.sh"
need_tools mosquitto_pub mosquitto_sub
fail() { echo "FAIL: $*"; cat "$broker_dir/mosquitto.log"; exit 1; }
start_broker alice:alice-pass bob:bob-pass || fail "the broker did not start"
ports="$broker_port $broker_ws_port"
[ "$(stat -c %a "$broker_dir/passwd")" = 600 ] || fail "the password file is readable by others"
pub() { mosquitto_pub -p "$broker_port" -q 1 "$@"; }
# Reads the retained messages under vorra/1/#, as bob.
retained() { mosquitto_sub -p "$broker_port" -u bob -P bob-pass -t 'vorra/1/#' -v -W 1 2>/dev/null; }

pub -u alice -P wrong -t vorra/1/alice/x -m no 2>/dev/null && fail "a wrong password was taken"
pub -u alice -P alice-pass -r -t vorra/1/alice/room/r/log -m "the log" || fail "alice cannot publish"
# bob's publish to alice's topic is refused by the access rule.
pub -u bob -P bob-pass -r -t vorra/1/alice/room/r/log -m forged 2>/dev/null
wait_broker_saved "the log" || fail "not saved"
kill_broker
restart_broker || fail "the broker did not start again"
[ "$broker_port $broker_ws_port" = "$ports" ] || fail "other ports after the restart"
[ "$(retained)" = "vorra/1/alice/room/r/log the log" ] || fail "after the kill: $(retained)"
stop_broker
restart_broker || fail "the broker did not start after a stop"
[ "$(retained)" = "vorra/1/alice/room/r/log the log" ] || fail "after the stop: $(retained)"
echo "ok: users, access rule, persistence through SIGKILL and a restart on the same ports"
