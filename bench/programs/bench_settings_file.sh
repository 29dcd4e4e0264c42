#!/usr/bin/env bash
# What a huge settings file costs the menu at start-up: a 300 MB zindle.cfg
# (sparse, its first lines real settings) beside zindle-sim. Only the head of
# the file is read, so time and memory stay those of an ordinary start.
#   bench_settings_file.sh ZINDLE_SIM SOUND_DIR
set -u
sim=$1
sounds=$2
skip_status=0
source "$(dirname "$0")/../../tests/lib/scratch.sh"
need_tools /usr/bin/time
cp "$sounds/zindle1.wav" "$work/"

measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$sim" --dir "$work" </dev/null >"$work/trace"
  # (time notes a non-zero exit first: the empty script ends with 3)
  read -r seconds kilobytes < <(tail -n 1 "$work/time")
  echo "$1: $seconds s, resident memory at most $(( kilobytes / 1024 )) MB"
}

measure "no settings file"
printf ' 1\r\n 3\r\n' >"$work/zindle.cfg"
truncate -s 300M "$work/zindle.cfg"
measure "a 300 MB settings file"
grep -q ' rate 3$' "$work/trace" || { echo "failed: the settings at the head of the file were not read"; exit 1; }
