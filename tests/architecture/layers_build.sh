#!/usr/bin/env bash
# The layers as the build keeps them: a source of each library, compiled with
# that library's include path, finds the headers of the layers the library
# links and no other. A forbidden include fails to compile, for want of the
# header (not for any other fault of the probe).
#   layers_build.sh CXX INCLUDES_FILE
# INCLUDES_FILE has one line a library: its name, then its include folders.
set -u
cxx=$1
includes_file=$2
source "$(dirname "$0")/../lib/scratch.sh"
status=0

# probe LIBRARY HEADER: compiles a file that includes HEADER as LIBRARY's own
# sources are compiled; the compiler's words go to $work/said.
probe() {
  local line flags=()
  line=$(grep -m1 "^$1 " "$includes_file") || { echo "FAIL: no include path for $1"; exit 1; }
  for dir in ${line#* }; do flags+=("-I$dir"); done
  printf '#include "%s"\n' "$2" > "$work/probe.cpp"
  "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$work/probe.cpp" > "$work/said" 2>&1
}

while read -r library header outcome; do
  [ -z "$library" ] && continue
  if probe "$library" "$header"; then
    [ "$outcome" = builds ] || { echo "FAIL: $library reaches $header"; status=1; }
  elif [ "$outcome" = builds ]; then
    echo "FAIL: $library cannot include $header:"; cat "$work/said"; status=1
  elif ! grep -q "$header: No such file or directory" "$work/said"; then
    echo "FAIL: $library with $header failed for another reason:"; cat "$work/said"; status=1
  fi
done <<'CASES'
board_game     platform/Platform.h                 builds
board_game     platform/Keys.h                     builds
board_game     speech_console/Console.h            builds
board_game     board_game/Game.h                   builds
board_game     platform/posix/Files.h              fails
board_game     platform/sdl/SdlWindow.h            fails
board_game     platform/RealPlatform.h             fails
board_game     game_menu/Menu.h                    fails
board_game     testkit/AutoGame.h                  fails
board_rules    board_game/Board.h                  builds
board_rules    platform/sim/SimPlatform.h          fails
speech_console speech_console/Program.h            builds
speech_console board_game/Game.h                   fails
speech_console game_menu/Menu.h                    fails
speech_console platform/espeak/EspeakSpeech.h      fails
game_menu      speech_console/Console.h            builds
game_menu      board_game/Game.h                   fails
game_menu      platform/posix/Files.h              fails
room_platform  room/RoomPlatform.h                 builds
room_platform  platform/SeededDraws.h              builds
room_platform  platform/sim/SimPlatform.h          fails
room_platform  board_game/Game.h                   fails
platform_posix platform/posix/Files.h              builds
platform_posix speech_console/Console.h            fails
platform_sim   board_game/Game.h                   fails
room_protocol  room/Names.h                        builds
room_protocol  platform/Journal.h                  builds
room_protocol  game_menu/Menu.h                    fails
room_protocol  platform/posix/Files.h              fails
board_game     room/Names.h                        fails
speech_console room/Names.h                        fails
game_menu      room/Names.h                        fails
CASES

[ "$status" -eq 0 ] && echo "the build keeps the layers"
exit "$status"
