# Sourced after scratch.sh by the test and benchmark scripts for an MQTT
# broker of their own (mosquitto), the one of the shell side
# (testkit/BrokerProcess is the one of C++): its files in $work/broker,
# listening on free loopback ports ($broker_port for TCP,
# $broker_ws_port for WebSocket), with the rooms' access rule (a user
# writes only vorra/1/<user>/#, everyone reads vorra/1/#) and its
# persistence kept there, so that it can be stopped, killed and started
# again on the same ports. Skips the script (need_tools) without mosquitto.
#
#   start_broker USER:PASSWORD...   writes the files, starts, waits until it listens
#   stop_broker                     SIGTERM (it saves what it holds), waits for its end
#   kill_broker                     SIGKILL: only what it saved already is kept
#   wait_broker_saved TEXT          waits (5 s at most) until its persistence file holds TEXT
#   restart_broker                  starts it again on the same ports
#
# The broker saves after each change, but only when its loop next turns: a
# retained message meant to survive kill_broker is waited for with
# wait_broker_saved (its payload) first.

broker_dir="$work/broker"
broker_pid=""
broker_port=""
broker_ws_port=""
end_at_exit broker_pid

# A free port below the range the system takes its clients' ports from: a
# client that tries a port of that range while nothing listens there can
# connect to itself, and the broker, started again, would find it taken.
broker_free_port() {
  local low port attempt
  read -r low _ < /proc/sys/net/ipv4/ip_local_port_range
  for attempt in $(seq 200); do
    port=$((10000 + RANDOM % (low - 10000)))
    [ "$port" != "${1:-}" ] || continue
    # Nothing answers there (a port bound but not listening fails the
    # broker's start, and start_broker chooses again).
    if ! broker_listening "$port"; then
      echo "$port"
      return 0
    fi
  done
  echo "no free port for the broker" >&2
  return 1
}

broker_listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts mosquitto and waits (ten seconds at most) until both listeners
# answer; fails when it ends first.
broker_launch() {
  mosquitto -c "$broker_dir/mosquitto.conf" >> "$broker_dir/mosquitto.log" 2>&1 &
  broker_pid=$!
  local tries
  for tries in $(seq 2000); do
    if ! kill -0 "$broker_pid" 2>/dev/null; then
      wait "$broker_pid" 2>/dev/null
      broker_pid=""
      return 1
    fi
    broker_listening "$broker_port" && broker_listening "$broker_ws_port" && return 0
    sleep 0.005
  done
  kill -KILL "$broker_pid"
  wait "$broker_pid" 2>/dev/null
  broker_pid=""
  return 1
}

start_broker() {
  need_tools mosquitto mosquitto_passwd
  mkdir -p "$broker_dir"
  local entry attempt
  # Made first, owner only, so that no moment shows the hashes to others.
  (umask 077 && : > "$broker_dir/passwd")
  for entry in "$@"; do
    mosquitto_passwd -b "$broker_dir/passwd" "${entry%%:*}" "${entry#*:}" || return 1
  done
  # Patterns, not topics: the topics before any user line of the file are
  # those of anonymous clients only.
  printf 'pattern write vorra/1/%%u/#\npattern read vorra/1/#\n' > "$broker_dir/acl"
  # Another test may take a port between its choice and the broker's
  # start: then other ports are chosen.
  for attempt in 1 2 3 4 5; do
    broker_port=$(broker_free_port) || return 1
    broker_ws_port=$(broker_free_port "$broker_port") || return 1
    # Started as root, mosquitto becomes the user of the first line, or
    # else "mosquitto", who could not read $work.
    cat > "$broker_dir/mosquitto.conf" <<EOF
user $(id -un)
per_listener_settings false
allow_anonymous false
password_file $broker_dir/passwd
acl_file $broker_dir/acl
persistence true
persistence_location $broker_dir/
autosave_on_changes true
autosave_interval 1
set_tcp_nodelay true
max_queued_messages 1000
log_dest stderr
listener $broker_port 127.0.0.1
listener $broker_ws_port 127.0.0.1
protocol websockets
EOF
    broker_launch && return 0
  done
  echo "the broker did not start:" >&2
  cat "$broker_dir/mosquitto.log" >&2
  return 1
}

stop_broker() {
  [ -n "$broker_pid" ] || return 0
  kill -TERM "$broker_pid" 2>/dev/null
  wait "$broker_pid" 2>/dev/null
  broker_pid=""
}

kill_broker() {
  [ -n "$broker_pid" ] || return 0
  kill -KILL "$broker_pid" 2>/dev/null
  wait "$broker_pid" 2>/dev/null
  broker_pid=""
}

restart_broker() {
  [ -z "$broker_pid" ] || return 0
  broker_launch || { echo "the broker did not start again:" >&2; cat "$broker_dir/mosquitto.log" >&2; return 1; }
}

wait_broker_saved() {
  local tries
  for tries in $(seq 500); do
    grep -qaF -- "$1" "$broker_dir/mosquitto.db" 2>/dev/null && return 0
    # A connection turns its loop, where it saves what changed.
    broker_listening "$broker_port"
    sleep 0.01
  done
  echo "the broker did not save" >&2
  return 1
}
