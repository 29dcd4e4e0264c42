#!/usr/bin/env bash
# The real board game under Xvfb, driven by xdotool, resumes ann's turn on
# space 153 with a note and 500,000 dollars (the computer hal next):
#   - 2 while her opening line is spoken: hal's status, and the turn goes on;
#   - 1 at "Pay off PROMISSORY note?": her status, then the question again;
#   - n as soon as the question is printed, while it is spoken: the answer;
#   - Escape at the day of reckoning's question: nothing printed for it, the
#     question again with "press y for yes or n for no", and n declines;
#   - 2 at the turn's end: hal's status; then Escape and e.
#   real_vorra_answers_e2e.sh PROGRAM_DIR
set -u
bin=$1
source "$(dirname "$0")/../lib/vorra_test.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/zindle"
chmod +x "$work/zindle"
source "$(dirname "$0")/../lib/vorra.sh"

{ i16 2; i16 2; i16 2; i16 0; i16 0
  seat "97 110 110" 153 500000 0 1
  seat "104 97 108" 0 90000 1
} > "$data/vorra.sav"
hal_status='^hal player  2 has 90,000 dollars\. at the start\.'
ann_status='^ann player  1 has 500,000 dollars and 1 note\. on space  153 '
pay_off="Pay off PROMISSORY note?"
try_to_win="TRY TO BECOME THE WINNER INSTANTLY?) "
# count LINE: how many times the game has printed LINE.
count() { grep -cxF -- "$1" "$work/out.txt"; }

start_game
skip_title
say_then "ann player  1 at space  153" 2
wait_for -E "$hal_status" || fail "no status of hal during the turn"
say_then "$pay_off" 1
wait_for -E "$ann_status" || fail "no status of ann at the question"
say_then "$pay_off" n
wait_for_line "n" || fail "the n typed while the question was spoken was not taken"
wait_for_line "YOU spin" || fail "no spin after the answer"
[ "$(count "$pay_off")" -eq 2 ] || fail "the pay-off question was asked $(count "$pay_off") times"
say_then "$try_to_win" Escape
wait_for_line "$try_to_win" || fail "the reckoning's question was not asked again after Escape"
wait_for_line "press y for yes or n for no" || fail "no hint after Escape"
press n
wait_for_line "press the f 1 key to repeat or the space bar to continue" || fail "the turn did not end"
grep -q $'\x1b' "$work/out.txt" && fail "an ESC reached standard output"
grep -qxF '\x1b' "$work/out.txt" && fail "Escape's echo was printed"
[ "$(count "press the f 1 key to repeat or the space bar to continue")" -eq 1 ] ||
  fail "the turn-end reminder came at the reckoning's question"
press 2
wait_for -E "$hal_status" || fail "no status of hal at the turn's end"
leave_before_the_computers_turn
echo "ok: answers while questions are spoken, status during a turn and at a question, Escape unprinted, the reckoning's question again"
