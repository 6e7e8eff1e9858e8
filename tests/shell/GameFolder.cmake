# The game folder holds what a player needs and nothing of the build's own.
#   cmake -DGAME_DIR=... -DEXPECTED="a;b;c" -P GameFolder.cmake
file(GLOB present RELATIVE ${GAME_DIR} ${GAME_DIR}/*)
list(SORT present)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT present STREQUAL expected)
  set(extra ${present})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${present})
  message(FATAL_ERROR "${GAME_DIR}: not a player's files: [${extra}]; missing: [${missing}]")
endif()
message(STATUS "the game folder holds: ${present}")
