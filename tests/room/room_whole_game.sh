#!/usr/bin/env bash
# Three vorranet-sim players play a whole seeded game through a broker of
# the test's own, each answering its own seat's questions: every machine
# hears the same game, line for line, to its end, and each writes the
# records of the game in its own data folder.
#   room_whole_game.sh VORRANET_SIM PROGRAM_DIR
set -u
source "$(dirname "$0")/../lib/room.sh" "$@"
room_three
room_wait_end ann bob cy || fail "the game did not end"
room_same_game ann bob cy
for who in ann bob cy; do
  grep -q " speak[01] THE WINNER IS\$" "$work/$who.trace" || fail "$who heard no winner"
  [ -s "$work/$who/vorrarecs.txt" ] || fail "$who's machine kept no records"
done
cmp -s "$work/ann/vorrarecs.txt" "$work/bob/vorrarecs.txt" || fail "ann's and bob's records differ"
echo "PASS: three machines heard one whole game alike"
