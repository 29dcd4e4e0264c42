# Sourced by the scripts that play a room of vorranet-sim players through a
# broker of their own, with their arguments (VORRANET_SIM PROGRAM_DIR): the
# scratch folder and the broker (scratch.sh, broker.sh), the players' game
# folders, their sims fed from fifos, an answer whenever a sim asks, and the
# game's lines.
#
#   fail TEXT                    says TEXT and the traces' ends, exits 1
#   room_player NAME PASSWORD    the player's folder, naming the broker
#   room_start NAME SEED [TRACE] starts NAME's sim in its folder, keys from fd
#                                ${NAME}_fd, its trace in $work/TRACE.trace
#   room_keys NAME LINES         script lines for NAME's sim
#   room_open ANN BOB...         ANN creates a room, the others ask for a seat,
#                                ANN starts it: the game's first question heard
#                                everywhere, each player fed (room_feed)
#   room_feed NAME [TRACE]       answers whenever NAME's sim asks past the keys
#                                sent (a number when one is asked, Enter else),
#                                while $work/hold is not there, until it ends
#   room_until_said FILE TEXT [TENTHS]  waits until FILE's trace spoke TEXT
#   room_lines TRACE             the lines TRACE spoke, one a line
#   room_game_lines TRACE        those from the game's first question on, with
#                                what the room tells of itself left out
#   room_wait_end NAME...        each sim has ended
#   room_same_game NAME...       each heard the first one's whole game
#   room_three [LISTENER...]     ann, bob and cy mid-game in a room of their own
#   room_midgame, room_asked, room_retained, room_next, room_cpu: below

room_sim=$(realpath "$1")
room_program_dir=$2
source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
source "$(dirname "${BASH_SOURCE[0]}")/broker.sh"
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.trace; do echo "--- $f"; tail -n 30 "$f"; done
  exit 1
}

room_first_question="ann Do you want car INSURANCE?"

room_player() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp "$room_program_dir"/*.wav "$dir"/
  printf '#!/bin/sh\n' > "$dir/zindle"
  chmod 700 "$dir/zindle"
  (umask 077 && printf '0\r\n0\r\nhost=127.0.0.1\nport=%s\nuser=%s\npassword=%s\n' \
    "$broker_port" "$1" "$2" > "$dir/vorranet.ini")
}

room_until_said() {
  for _ in $(seq "${3:-300}"); do
    grep -q " speak[01] $2\$" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

room_start() {
  local name=$1 trace=${3:-$1} fd
  [ -p "$work/$name.in" ] || mkfifo "$work/$name.in"
  # In its folder, which is then its data folder.
  (cd "$work/$name" && exec "$room_sim" --dir "$work/$name" --no-documents --interactive --seed "$2" \
    < "$work/$name.in" > "$work/$trace.trace" 2> "$work/$trace.err") &
  printf -v "${name}_pid" '%s' $!
  exec {fd}> "$work/$name.in"
  printf -v "${name}_fd" '%s' "$fd"
  printf -v "${name}_sent" '%s' 0
}

# room_keys NAME LINES: script lines for NAME's sim (each answers one need).
room_keys() {
  local fd_var=${1}_fd sent_var=${1}_sent lines
  printf "$2" >&"${!fd_var}"
  lines=$(printf "$2" | wc -l)
  printf -v "$sent_var" '%s' $((${!sent_var} + lines))
}

room_open() {
  local creator=$1 who
  shift
  room_start "$creator" 1
  room_keys "$creator" "key c\ntype $creator\nkey enter\nkey y\nkey y\n"
  room_until_said "$work/$creator.trace" "press enter to start the game" || return 1
  local how=s asks="asks for a seat"
  for who in "$@"; do
    # A name of $room_listeners listens.
    case " ${room_listeners:-} " in *" $who "*) how=l asks="asks to listen" ;; *) how=s asks="asks for a seat" ;; esac
    room_start "$who" 2
    room_keys "$who" "key j\nkey enter\ntype $who\nkey enter\nkey y\nkey y\nkey $how\n"
    room_until_said "$work/$who.trace" "waiting for $creator to start the game" || return 1
    # A sim blocks reading its next key: it takes the start past a key.
    room_feed "$who"
    # So does the creator's: it hears the join at a key that does nothing
    # there (Down), and the room starts only once it has.
    for _ in $(seq 100); do
      room_keys "$creator" "key down\n"
      room_until_said "$work/$creator.trace" "$who $asks" 2 && continue 2
    done
    return 1
  done
  room_keys "$creator" "key enter\nkey n\n"
  room_feed "$creator"
  for who in "$creator" "$@"; do
    room_until_said "$work/$who.trace" "$room_first_question" || return 1
  done
}

# room_three [LISTENER...]: ann, bob and cy (and the listeners) in a room of
# a broker of the script's own, two rounds of the game played.
room_three() {
  local who users=(ann:ann-pass bob:bob-pass cy:cy-pass)
  room_listeners="$*"
  for who in "$@"; do users+=("$who:$who-pass"); done
  start_broker "${users[@]}" || fail "the broker did not start"
  for who in ann bob cy "$@"; do
    room_player "$who" "$who-pass"
    printf -v "${who}_pid" ''
    end_at_exit "${who}_pid"
  done
  room_open ann bob cy "$@" || fail "the room did not start"
  room_midgame ann || fail "the game did not go on"
}

room_feed() {
  local name=$1 trace=${2:-$1} last="" person="" fd_var=${1}_fd pid_var=${1}_pid sent_var=${1}_sent
  local fd=${!fd_var} pid=${!pid_var} skip=${!sent_var}
  # The sim traces a need before each line it reads: the first ones were
  # answered by the keys sent already.
  tail -n +1 --pid="$pid" -f "$work/$trace.trace" | while IFS= read -r line; do
    case $line in
      *" speak1 press your first number, 0 for 10") last=3 ;;
      *" speak1 press your second number 0 for 10") last=7 ;;
      *" speak1 press YOUR LUCKY NUMBER 0 for 10"*) last=5 ;;
      # Seat 1 and seat 2 in turn: one of them is not the one asking.
      *" speak1 press the number of the person that you wish to "*)
        if [ "$person" = 1 ]; then person=2; else person=1; fi
        last=$person ;;
      *" speak"[01]" "*) last="" ;;
      *" need")
        if [ "$skip" -gt 0 ]; then skip=$((skip - 1)); continue; fi
        while [ -e "$work/hold" ]; do sleep 0.05; done
        printf 'key %s\n' "${last:-enter}" >&"$fd" 2>/dev/null || break ;;
    esac
  done &
}

room_lines() { sed -n 's/^[0-9.]* speak[01] //p' "$work/$1.trace"; }

# What the room tells of itself (who left or came back, the connection, the
# creator offered the seat of a player away) is heard at different moments
# on each machine.
room_news='/ has left the room$/d; / is back$/d; /^the connection to the server is lost, trying again$/d; /^the connection is back$/d; /^press the f 4 key to let the computer play for /d'

room_game_lines() {
  room_lines "$1" | sed -n "/^$room_first_question\$/,\$p" | sed "$room_news"
}

# room_same_game NAME...: the first heard a whole game, and each other the
# same lines (an entry ignored is said at each machine's own moment).
room_same_game() {
  local who ignored='/^an entry that does not fit the game was ignored$/d'
  for who in "$@"; do
    room_game_lines "$who" | sed "$ignored" > "$work/$who.lines"
    [ "$who" = "$1" ] && { [ "$(wc -l < "$work/$1.lines")" -gt 200 ] || fail "$1 heard no whole game"; continue; }
    diff "$work/$1.lines" "$work/$who.lines" > "$work/$who.diff" || fail "$who heard another game: $(head -n 20 "$work/$who.diff")"
  done
}

# room_wait_end NAME... : each sim has ended (200 s at most).
room_wait_end() {
  local who pid_var
  for who in "$@"; do
    pid_var=${who}_pid
    timeout 200 tail --pid="${!pid_var}" -f /dev/null || return 1
  done
}

# room_asked NAME... : once the room stands still (the answers held: its
# traces no longer grow), the player whose sim waits for a key (its trace
# ends in a need); 10 s at most.
room_asked() {
  local who size was=""
  for _ in $(seq 100); do
    sleep 0.2
    size=$(for who in "$@"; do wc -c < "$work/$who.trace"; done)
    [ "$size" = "$was" ] || { was=$size; continue; }
    for who in "$@"; do
      tail -n 1 "$work/$who.trace" | grep -q ' need$' && { echo "$who"; return 0; }
    done
  done
  return 1
}

# room_midgame TRACE: waits until TRACE has heard two rounds of turns
# (60 s at most).
room_midgame() {
  for _ in $(seq 600); do
    [ "$(grep -c ' speak[01] cy player  3 at space' "$work/$1.trace")" -ge 2 ] && return 0
    sleep 0.1
  done
  return 1
}

# room_retained USER: the room's log as USER's machine retains it, the
# topic first ("TOPIC LOG...").
room_retained() {
  mosquitto_sub -h 127.0.0.1 -p "$broker_port" -u ann -P ann-pass -t "vorra/1/$1/room/+/log" -C 1 -W 5 -v
}

# room_next < LOG: "SEQ PREV" of the entry that comes next after LOG (the
# text of a retained log): entry N names the SHA-256 of entry N-1's text.
room_next() {
  local words seq=0 prev line
  read -r words _ prev
  [ "$words" = "vorra-log" ] || return 1
  while read -r line; do
    seq=$((seq + 1))
    prev=$(printf 'vorra-entry 1 %s %s %s' "$seq" "$prev" "$line" | sha256sum | cut -d ' ' -f 1)
  done
  echo "$((seq + 1)) $prev"
}

# room_cpu NAME... : the CPU time the players' sims have taken, in clock ticks.
room_cpu() {
  local who pid_var total=0 fields
  for who in "$@"; do
    pid_var=${who}_pid
    read -ra fields < "/proc/${!pid_var}/stat"
    # utime and stime, past the name in parentheses (no blank in a sim's).
    total=$((total + fields[13] + fields[14]))
  done
  echo "$total"
}
