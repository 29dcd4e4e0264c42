#!/usr/bin/env bash
# The layers, read from the includes of the tree at ROOT: the game logic
# (board_game/, game_menu/, speech_console/, room/) includes only the C++
# standard library, its own folders below it and the few platform headers
# that are its contract; no arrow runs back up (platform/ knows no logic,
# speech_console/ neither program, the programs not each other, none of
# them the room, the room not the menu), and
# nothing of the product includes the tests' code. Exits 1 naming each
# include that breaks a rule.
#   layers.sh ROOT
set -u
root=${1:?usage: layers.sh ROOT}
cd "$root" || exit 2

# The platform headers the logic may include.
allowed_platform='^platform/(Platform|TextCase|TextLines|Utf8|Keys|SpokenText|Journal|SeededDraws)\.h$'

status=0
broken() { echo "$1: #include $2: $3"; status=1; }

# includes FOLDER: "file:line include" for every include of its sources.
includes() {
  [ -d "$1" ] || return 0
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$1" |
    sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1 \2/'
}

for folder in board_game game_menu speech_console room; do
  while read -r where what; do
    name=${what:1:${#what}-2}
    case $what in
      \<*)
        # The C++ standard library's headers have neither an ending nor a
        # folder; SDL, espeak-ng, BrlAPI, speech-dispatcher and POSIX have.
        [[ $name == *.* || $name == */* ]] && broken "$where" "$what" "a system header in the game logic"
        ;;
      *)
        case $name in
          platform/*) [[ $name =~ $allowed_platform ]] || broken "$where" "$what" "a platform header beyond the logic's contract" ;;
          board_game/* | game_menu/* | speech_console/*)
            top=${name%%/*}
            if [ "$folder" = speech_console ] && [ "$top" != speech_console ]; then
              broken "$where" "$what" "the console includes a program"
            elif [ "$folder" = room ]; then
              [ "$top" = game_menu ] && broken "$where" "$what" "the room includes the menu"
            elif [ "$folder" != speech_console ] && [ "$top" != speech_console ] && [ "$top" != "$folder" ]; then
              broken "$where" "$what" "one program includes the other"
            fi
            ;;
          room/*) [ "$folder" = room ] || broken "$where" "$what" "the game logic includes the room" ;;
          */*) broken "$where" "$what" "the game logic includes a folder above it or beside it" ;;
          *) [ -e "$(dirname "${where%%:*}")/$name" ] || broken "$where" "$what" "a header from outside the tree" ;;
        esac
        ;;
    esac
  done < <(includes "$folder")
done

# Below the logic: the adapters know nothing of it; nothing of the product
# knows the tests.
for folder in platform board_game game_menu speech_console room apps sounds; do
  while read -r where what; do
    name=${what:1:${#what}-2}
    case $name in
      tests/* | testkit/*) broken "$where" "$what" "the product includes the tests' code" ;;
      board_game/* | game_menu/* | speech_console/* | room/* | apps/*)
        [ "$folder" = platform ] && broken "$where" "$what" "an adapter includes the logic above it"
        ;;
    esac
  done < <(includes "$folder")
done

[ "$status" -eq 0 ] && echo "the layers hold"
exit "$status"
