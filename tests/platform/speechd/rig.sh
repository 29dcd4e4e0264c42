# Sourced by the scripts that run the real menu with a speech server of
# their own (speechd_rig), after tests/lib/menu.sh and with $rig set.
# start_rig [stuck]: the server, in $work/rig, on the same address each time;
# it exports SPEECHD_ADDRESS and sets $embedded, the number of built-in
# voices (the server's follow). A rig that skips (77) skips the test.
end_at_exit -TERM rig_pid
mkdir -p "$work/rig"
start_rig() {
  local status
  rm -f "$work/rig/address"
  "$rig" "$work/rig" "$@" > "$work/rig.out" 2>&1 &
  rig_pid=$!
  for _ in $(seq 1 300); do [ -s "$work/rig/address" ] && break; kill -0 "$rig_pid" 2>/dev/null || break; sleep 0.1; done
  if ! [ -s "$work/rig/address" ]; then
    wait "$rig_pid"; status=$?
    [ "$status" -eq 77 ] && { cat "$work/rig.out"; exit 77; }
    fail "the speech server rig did not start: $(cat "$work/rig.out")"
  fi
  export SPEECHD_ADDRESS=$(cat "$work/rig/address")
  embedded=$(cat "$work/rig/embedded")
}
