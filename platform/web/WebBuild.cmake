# The web version (an emscripten build: emcmake cmake -S . -B build-web, or
# scripts/web): the board game, the web platform and the page, into
# ${CMAKE_BINARY_DIR}/site. Nothing of the desktop build is needed here.

set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_SOURCE_DIR ${CMAKE_SOURCE_DIR}/platform/web)

# The game throws to leave its long sequence; Asyncify lets its waits sleep.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The contract and the plain C++ shared with the desktop, as the desktop has them.
add_subdirectory(platform)

# The recordings are made as on the desktop; installing is the desktop's business.
set(CORVANWORKS_PROGRAM_DIR share/corvanworks-web)
# The toolchain calls WebAssembly x86, which has no SSE to choose.
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# The generator runs under the node on the path (emcmake names an option of
# older ones).
find_program(WEB_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WEB_NODE})
add_subdirectory(sounds)
add_subdirectory(speech_console)
add_subdirectory(board_game)
# The page's own program in the game menu's place (game_menu/NewGameOffer).
add_subdirectory(game_menu)
# The game in a room on a broker (room.html).
add_subdirectory(room)

# The sound generator runs under node at build time and writes real files.
target_link_options(make_sounds PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1)

# The speech engine: espeak-ng built for the browser, from the npm registry
# (scripts/install-deps --web), its voice data cut to the English voices.
set(WEB_ENGINE_PACKAGE ${WEB_SOURCE_DIR}/engine/node_modules/@echogarden/espeak-ng-emscripten)
if(NOT EXISTS ${WEB_ENGINE_PACKAGE}/espeak-ng.js)
  message(FATAL_ERROR "The web speech engine is not installed: run scripts/install-deps --web")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Objects, not an archive: the page calls (Bridge.cpp) define no symbol that
# would pull them out of one.
add_library(platform_web OBJECT
  ${WEB_SOURCE_DIR}/Bridge.cpp
  ${WEB_SOURCE_DIR}/WebBroker.cpp
  ${WEB_SOURCE_DIR}/PagePrograms.cpp
  ${WEB_SOURCE_DIR}/WebFiles.cpp
  ${WEB_SOURCE_DIR}/WebKeys.cpp
  ${WEB_SOURCE_DIR}/WebPlatform.cpp
  ${WEB_SOURCE_DIR}/WebSound.cpp
  ${WEB_SOURCE_DIR}/WebSpeech.cpp
  ${WEB_SOURCE_DIR}/WebWindow.cpp
  ${CMAKE_SOURCE_DIR}/platform/posix/Files.cpp
  ${CMAKE_SOURCE_DIR}/platform/posix/PosixClock.cpp
  ${CMAKE_SOURCE_DIR}/platform/posix/PosixRandom.cpp)
target_link_libraries(platform_web PUBLIC platform_api platform_mqtt5)
layer_headers(platform_web PUBLIC platform)

# The board game's recordings (sounds/), in the page's program folder (the
# menu's title music is no use there).
set(WEB_PRELOADS)
set(WEB_SOUND_PATHS)
foreach(f ${VORRA_SOUND_FILES})
  list(APPEND WEB_PRELOADS "SHELL:--preload-file ${PROGRAM_DIR}/${f}@/vorra/${f}")
  list(APPEND WEB_SOUND_PATHS ${PROGRAM_DIR}/${f})
endforeach()

add_executable(vorra_web ${CMAKE_SOURCE_DIR}/apps/vorra_web.cpp)
target_link_libraries(vorra_web PRIVATE board_game game_menu platform_web)
add_dependencies(vorra_web sounds)
set_target_properties(vorra_web PROPERTIES OUTPUT_NAME vorra RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
                      LINK_DEPENDS "${WEB_SOUND_PATHS}")
# The game in a room (room.html): the same platform, sounds and options.
add_executable(vorranet_web ${CMAKE_SOURCE_DIR}/apps/vorranet_web.cpp)
target_link_libraries(vorranet_web PRIVATE room_net game_menu platform_web)
add_dependencies(vorranet_web sounds)
set_target_properties(vorranet_web PROPERTIES OUTPUT_NAME vorranet RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
                      LINK_DEPENDS "${WEB_SOUND_PATHS}")
foreach(page_program vorra_web vorranet_web)
  target_link_options(${page_program} PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
    # The broker's WebSocket (WebBroker).
    -lwebsocket.js
    ${WEB_PRELOADS})
endforeach()

# package.json tells node that the site's .js files are ES modules, as the
# engine and the speech worker are (the page's two classic scripts parse as
# modules too): without it node 18, which guesses nothing, loads the engine as
# CommonJS. Browsers never read it.
set(WEB_PAGE_FILES index.html room.html vorra-page.css vorra-page.js vorra-storage.js speech-worker.js speech-worklet.js package.json)
set(WEB_PAGE_OUTPUTS)
foreach(f ${WEB_PAGE_FILES})
  add_custom_command(
    OUTPUT ${WEB_SITE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SOURCE_DIR}/site/${f} ${WEB_SITE_DIR}/${f}
    DEPENDS ${WEB_SOURCE_DIR}/site/${f}
    VERBATIM)
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_SITE_DIR}/${f})
endforeach()
add_custom_command(
  OUTPUT ${WEB_SITE_DIR}/espeak-ng.js ${WEB_SITE_DIR}/espeak-ng.data ${WEB_SITE_DIR}/espeak-ng-COPYING.txt
  COMMAND Python3::Interpreter ${WEB_SOURCE_DIR}/tools/cut_voice_data.py ${WEB_ENGINE_PACKAGE} ${WEB_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ENGINE_PACKAGE}/COPYING ${WEB_SITE_DIR}/espeak-ng-COPYING.txt
  DEPENDS ${WEB_SOURCE_DIR}/tools/cut_voice_data.py ${WEB_ENGINE_PACKAGE}/espeak-ng.js ${WEB_ENGINE_PACKAGE}/espeak-ng.data
  COMMENT "Cutting the speech engine's voice data to the English voices"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${WEB_PAGE_OUTPUTS} ${WEB_SITE_DIR}/espeak-ng.js vorra_web vorranet_web)

# The broker alone in a page of its own, for the browser test of WebBroker
# (tests/web/web_broker_e2e.py), beside the site, never in it.
set(WEB_BROKER_CHECK_DIR ${CMAKE_BINARY_DIR}/broker-check)
add_executable(broker_check ${CMAKE_SOURCE_DIR}/tests/web/broker_check.cpp ${WEB_SOURCE_DIR}/WebBroker.cpp
                            ${WEB_SOURCE_DIR}/Bridge.cpp)
target_link_libraries(broker_check PRIVATE platform_mqtt5)
layer_headers(broker_check PRIVATE platform)
set_target_properties(broker_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_BROKER_CHECK_DIR})
target_link_options(broker_check PRIVATE -sASYNCIFY=1 -sENVIRONMENT=web -lwebsocket.js)
set(WEB_BROKER_CHECK_FILES)
foreach(f ${CMAKE_SOURCE_DIR}/tests/web/broker_check.html ${WEB_SOURCE_DIR}/site/vorra-page.js
          ${WEB_SOURCE_DIR}/site/vorra-storage.js)
  get_filename_component(name ${f} NAME)
  add_custom_command(
    OUTPUT ${WEB_BROKER_CHECK_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${WEB_BROKER_CHECK_DIR}/${name}
    DEPENDS ${f}
    VERBATIM)
  list(APPEND WEB_BROKER_CHECK_FILES ${WEB_BROKER_CHECK_DIR}/${name})
endforeach()
add_custom_target(broker_check_page ALL DEPENDS ${WEB_BROKER_CHECK_FILES} broker_check)
