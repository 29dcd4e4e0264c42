#!/usr/bin/env bash
# layers.sh itself: on a small tree of its own, each include that breaks a
# layer is named and makes it fail, and the includes the logic may use pass.
#   layers_catch.sh LAYERS_SH
set -u
layers=$1
source "$(dirname "$0")/../lib/scratch.sh"
fail() { echo "FAIL: $*"; echo "--- layers.sh said:"; cat "$work/said" 2>/dev/null; exit 1; }

# tree FILE LINE...: a fresh tree whose FILE holds the lines.
tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{board_game,game_menu,speech_console,room,platform/sdl,apps,testkit}
  : > "$work/tree/board_game/Local.h"
  local file=$1
  shift
  printf '%s\n' "$@" > "$work/tree/$file"
}

tree board_game/Game.cpp '#include <string>' '#include <cstdint>' '#include "Local.h"' \
  '#include "platform/Platform.h"' '#include "platform/Keys.h"' '#include "platform/SpokenText.h"' \
  '#include "speech_console/Console.h"' '  #  include "board_game/Board.h"'
"$layers" "$work/tree" > "$work/said" || fail "allowed includes were refused"
tree room/Session.cpp '#include <string>' '#include "room/Names.h"' '#include "platform/Platform.h"' \
  '#include "speech_console/SharedInputs.h"' '#include "board_game/RoomGame.h"'
"$layers" "$work/tree" > "$work/said" || fail "the room's allowed includes were refused"
tree room/RoomPlatform.cpp '#include <functional>' '#include "room/RoomPlatform.h"' \
  '#include "platform/Platform.h"' '#include "platform/SeededDraws.h"'
"$layers" "$work/tree" > "$work/said" || fail "the room's includes were refused"

while IFS='|' read -r file line; do
  tree "$file" "$line"
  if "$layers" "$work/tree" > "$work/said"; then fail "$file with $line passed"; fi
  grep -qF "$file:1: #include" "$work/said" || fail "$file with $line was not named"
done <<'CASES'
board_game/Game.cpp|#include <SDL.h>
board_game/Game.cpp|#include <SDL2/SDL.h>
speech_console/Console.cpp|#include <espeak-ng/speak_lib.h>
game_menu/Menu.cpp|#include <brlapi.h>
speech_console/Console.cpp|#include <libspeechd.h>
board_game/Game.cpp|#include <unistd.h>
board_game/Game.cpp|#include <sys/stat.h>
game_menu/Menu.cpp|  #include "platform/sdl/SdlWindow.h"
board_game/Game.cpp|#include "platform/posix/Files.h"
speech_console/Console.cpp|#include "board_game/Game.h"
speech_console/Console.cpp|#include "game_menu/Menu.h"
game_menu/Menu.cpp|#include "board_game/Game.h"
board_game/Game.cpp|#include "game_menu/Menu.h"
board_game/Game.cpp|#include "apps/main.h"
board_game/Game.cpp|#include "SDL.h"
platform/sdl/SdlWindow.cpp|#include "speech_console/Console.h"
platform/Platform.h|#include "board_game/GameState.h"
speech_console/Console.cpp|#include "room/RoomPlatform.h"
room/RoomPlatform.cpp|#include "platform/sim/SimPlatform.h"
platform/sdl/SdlWindow.cpp|#include "room/RoomPlatform.h"
apps/vorra.cpp|#include "testkit/AutoPlayer.h"
board_game/Game.cpp|#include "room/Log.h"
speech_console/Console.cpp|#include "room/Names.h"
game_menu/Menu.cpp|#include "room/Messages.h"
room/Log.cpp|#include "game_menu/Menu.h"
room/Log.cpp|#include <sys/socket.h>
room/Log.cpp|#include <mosquitto.h>
room/Log.cpp|#include "platform/posix/Files.h"
room/Log.cpp|#include "testkit/AutoGame.h"
platform/sdl/SdlWindow.cpp|#include "room/Names.h"
CASES
echo "layers.sh names every broken layer"
