#!/bin/bash
# Without a display the real programs say so and end at once, before they
# make a sound or touch a file: no data folder, no readme, no settings.
# Usage: no_display.sh PROGRAM... (each is run from an empty folder).
set -u
source "$(dirname "$0")/../../lib/scratch.sh"
status=0
for program in "$@"; do
    name=$(basename "$program")
    mkdir -p "$work/$name/home/Documents" "$work/$name/dir"
    (cd "$work/$name/dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        HOME="$work/$name/home" XDG_CONFIG_HOME="$work/$name/home/.config" \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name/audio.raw" \
        timeout 10 "$program") >"$work/$name/out" 2>"$work/$name/err"
    code=$?
    if [ "$code" -ne 1 ]; then
        echo "FAIL: $name ended with status $code"; status=1
    fi
    if ! grep -q "^$name: cannot open a window: .*DISPLAY or WAYLAND_DISPLAY" "$work/$name/err"; then
        echo "FAIL: $name did not say why:"; cat "$work/$name/err"; status=1
    fi
    left=$(cd "$work/$name" && find home dir -mindepth 1 ! -path home/Documents; ls audio.raw 2>/dev/null)
    if [ -n "$left" ]; then
        echo "FAIL: $name left files behind:"; echo "$left"; status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASS: $* end at once without a display"
exit "$status"
