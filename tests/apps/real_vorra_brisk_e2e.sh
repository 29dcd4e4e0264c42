#!/usr/bin/env bash
# The real board game under Xvfb, driven by xdotool, played briskly: End
# while the first turn's opening line is spoken skips the whole turn, wheel
# and steps included, to its wait (every line still printed); in the
# computer's turn Space while the wheel spins stops it and the number comes
# at once, and Space during the steps ends them.
#   real_vorra_brisk_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"
source "$(dirname "$0")/../lib/vorra.sh"
menu_stand_in

now() { date +%s.%N; }
# within SECONDS FROM TO: TO came less than SECONDS after FROM.
within() { awk -v s="$1" -v a="$2" -v b="$3" 'BEGIN { exit !(b - a < s) }'; }
reminder="press the f 1 key to repeat or the space bar to continue"
# The wheel alone lasts 2.45 s and each step 0.62 s: the bounds below are
# well under what the turn takes with them.

start_game
skip_title
say_then "Would you like to read the instructions?" n
say_then "Would you like to read the special key instructions?" n
set_up_ann_and_the_computer
# The opening line of the turn is being spoken: End skips to the turn's end.
press End
t0=$(now)
wait_for_line "$reminder" || fail "the turn did not end"
t1=$(now)
within 2.0 "$t0" "$t1" || fail "End did not skip the turn: $(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }') s to its end"
for line in "YOU HAVE 90,000 dollars " "YOU spin"; do
  grep -qxF "$line" "$work/out.txt" || fail "a skipped line was not printed: $line"
done
grep -qE '^ an? +[0-9]+$' "$work/out.txt" || fail "the skipped spin's number was not printed"
grep -qE '^YOU NOW HAVE ' "$work/out.txt" || fail "the skipped settlement was not printed"

# The computer's turn: Space while its wheel spins.
press space
wait_for_line "YOU spin" || fail "the computer's turn did not spin"
t2=$(now)
sleep 0.8
press space
wait_for -E '^ an? +[0-9]+$' || fail "no number after the computer's spin"
t3=$(now)
within 2.3 "$t2" "$t3" || fail "Space did not stop the wheel: the number came $(awk -v a="$t2" -v b="$t3" 'BEGIN { print b - a }') s after the spin"
spun=$(grep -E '^ an? +[0-9]+$' "$work/out.txt" | tail -n 1 | awk '{ print $NF }')
# Space during the steps ends them: the next line comes at once.
sleep 0.3
press space
t4=$(now)
lines=$(wc -l < "$work/out.txt")
for _ in $(seq 1 100); do
  [ "$(wc -l < "$work/out.txt")" -gt "$lines" ] && break
  sleep 0.05
done
t5=$(now)
if [ "$spun" -ge 5 ]; then
  within 1.5 "$t4" "$t5" || fail "Space did not end $spun steps: the next line came $(awk -v a="$t4" -v b="$t5" 'BEGIN { print b - a }') s later"
fi
wait_for -E '^YOU NOW HAVE ' || fail "the computer's turn did not settle"
press Escape
say_then " press e to exit game, s to save game, or r to resume game" e
game_ends 15 "left"
echo "ok: End skipped the turn, Space stopped the wheel ($spun steps) on the real window"
