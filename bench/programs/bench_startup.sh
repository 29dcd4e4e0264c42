#!/usr/bin/env bash
# Start-up to first sound of the real menu and the real board game, under
# Xvfb with SDL's disk audio driver, over RUNS starts each.
#   bench_startup.sh PROGRAM_DIR TOOLS_DIR [RUNS]
set -u
bin=$1
tools=$2
runs=${3:-20}
skip_status=0
source "$(dirname "$0")/../../tests/lib/scratch.sh"
need_tools Xvfb
fail() { echo "failed: $*"; exit 1; }

source "$(dirname "$0")/../../tests/lib/xvfb.sh"
start_xvfb || fail "Xvfb did not start"
mkdir -p "$work/home/Documents" "$work/zindle" "$work/vorra"
cp "$bin/zindle1.wav" "$work/zindle/"
cp "$bin"/vorra*.wav "$work/vorra/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

status=0
for program in zindle vorra; do
  echo -n "start-up to first sound, $program: "
  (cd "$work/$program" && "$tools/bench_first_sound" "$work/audio.raw" "$runs" 80 "$bin/$program") || status=1
done
exit $status
