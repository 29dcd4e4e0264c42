#!/usr/bin/env bash
# cmake --install into a prefix with a blank, quotes and a dollar sign: the
# layout, the desktop entry's quoted command, and the launchers, run with
# stand-ins for the programs, from another folder and with homes of every
# kind: each program starts in the program folder, and a home without a
# documents folder gets ~/Documents, so the programs never fall back to
# keeping the user's files there.
#   install_layout.sh BUILD PROGRAM_DIR LAUNCHER_DIR
set -u
source "$(dirname "$0")/packaging.sh" "$@"

prefix="$work/odd dir'x\"y\$z"
install_into "$prefix"
check_layout "$prefix"

# The desktop entry quotes the command and escapes ", $ and \ twice, once
# for the quoting and once for the string, as the desktop entry format says.
exec_line=$(grep '^Exec=' "$prefix/share/applications/example.corvanworks.games.desktop")
expected="Exec=\"$work/odd dir'x\\\\\"y\\\\\$z/$launcher_dir/zindle\""
[ "$exec_line" = "$expected" ] || fail "desktop entry has $exec_line, not $expected"

# Stand-ins that note where they run and with what.
folder="$prefix/$program_dir"
for program in zindle vorra; do
  printf '#!/bin/sh\npwd > "%s/ran-%s"\necho "$#" >> "%s/ran-%s"\n' \
    "$work" "$program" "$work" "$program" > "$folder/$program"
done
before=$(ls -la "$folder")

# run_launcher PROGRAM [VAR=VALUE...]: the launcher from /, with only the
# environment given.
run_launcher() {
  local program=$1
  shift
  rm -f "$work/ran-$program"
  (cd / && env -i PATH=/usr/bin:/bin "$@" "$prefix/$launcher_dir/$program" --ignored) \
    > "$work/launcher.out" 2>&1 || fail "the $program launcher failed: $(cat "$work/launcher.out")"
  [ -s "$work/ran-$program" ] || fail "the $program launcher did not start $program"
  [ "$(cat "$work/ran-$program")" = "$folder"$'\n0' ] \
    || fail "$program ran as $(cat "$work/ran-$program"), not in $folder without arguments"
}

run_launcher vorra HOME="$work/vorra-home"
run_launcher zindle HOME="$work/zindle-home"

# Homes: what the home holds, then whether ~/Documents must be made.
documents_line() { mkdir -p "$home/.config"; printf '%s\n' "$@" > "$home/.config/user-dirs.dirs"; }
cases=(
  "nothing at all|made"
  "a Documents folder of its own|kept"
  "user-dirs.dirs naming an existing \$HOME/Dokumente|none"
  "user-dirs.dirs naming an existing absolute folder|none"
  "user-dirs.dirs whose last line names a missing folder|made"
  "user-dirs.dirs with the documents folder turned off (\$HOME/)|made"
  "user-dirs.dirs naming a missing folder|made"
  "user-dirs.dirs in XDG_CONFIG_HOME naming \$HOME/Dokumente|none"
  "a relative XDG_CONFIG_HOME, ignored for ~/.config|none"
)
for row in "${cases[@]}"; do
  what=${row%|*}
  expect=${row#*|}
  home="$work/home"
  rm -rf "$home" "$work/elsewhere"
  mkdir -p "$home/Dokumente" "$work/elsewhere"
  env_extra=()
  case $what in
    "a Documents folder"*) mkdir "$home/Documents" ;;
    *"existing \$HOME/Dokumente") documents_line 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"' ;;
    *"existing absolute folder") documents_line "XDG_DOCUMENTS_DIR=\"$work/elsewhere\"" ;;
    *"last line names a missing folder")
      documents_line 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"' '  XDG_DOCUMENTS_DIR = "$HOME/Gone"' ;;
    *"turned off"*) documents_line 'XDG_DOCUMENTS_DIR="$HOME/"' ;;
    *"naming a missing folder") documents_line 'XDG_DOCUMENTS_DIR="$HOME/Gone"' ;;
    *"in XDG_CONFIG_HOME"*)
      mkdir -p "$work/elsewhere/config"
      printf '%s\n' 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"' > "$work/elsewhere/config/user-dirs.dirs"
      env_extra=(XDG_CONFIG_HOME="$work/elsewhere/config") ;;
    "a relative XDG_CONFIG_HOME"*)
      documents_line 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"'
      env_extra=(XDG_CONFIG_HOME=elsewhere/config) ;;
  esac
  run_launcher zindle HOME="$home" "${env_extra[@]}"
  case $expect in
    made|kept) [ -d "$home/Documents" ] || fail "$what: no ~/Documents" ;;
    none) [ -e "$home/Documents" ] && fail "$what: ~/Documents was made" ;;
  esac
  [ -e "$home/Gone" ] && fail "$what: the missing folder was made"
done

# A home that cannot hold the folder: the program starts all the same.
run_launcher zindle HOME="$work/no/such/home"
[ "$(ls -la "$folder")" = "$before" ] || fail "something was written into the program folder"
echo "ok: layout, desktop command, launchers in $folder with ${#cases[@]} kinds of home"
