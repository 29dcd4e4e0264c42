# The layers, kept by the build: a library's users find only the headers of
# the layers it links. Each layer's headers are a folder of links in the build
# tree (a header or a whole source folder, at its path from the source root),
# and that folder, not the source root, is the include path a library gives
# to those who link it. An include that reaches past the layers a target links
# finds no header and fails to compile.

# layer_view(NAME PATH...): the folder of links NAME, holding each PATH.
function(layer_view name)
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  foreach(path ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "layer ${name}: ${path} is not in the tree")
    endif()
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY LAYER_VIEWS ${name})
endfunction()

# layer_headers(TARGET SCOPE NAME...): TARGET and, as SCOPE says, its users
# see the views NAME.
function(layer_headers target scope)
  foreach(name ${ARGN})
    target_include_directories(${target} ${scope} ${CMAKE_BINARY_DIR}/layers/${name})
  endforeach()
endfunction()

# The platform headers that are the logic's contract, and the whole platform
# folder for the adapters and the programs built on them.
layer_view(platform_api
  platform/Platform.h platform/Keys.h platform/TextCase.h platform/TextLines.h platform/Utf8.h
  platform/SpokenText.h platform/Journal.h platform/SeededDraws.h)
layer_view(platform platform)
layer_view(speech_console speech_console)
layer_view(board_game board_game)
layer_view(game_menu game_menu)
layer_view(room room)
