# Plays one level's replay in vorpa-sim and checks that it leaves the level as it should.
#   -DSIM=vorpa-sim -DGAME_DIR=dir-with-vorpa.dat -DLEVEL=N -DMODE=door|finish|stand [-DSCRIPT=file]
# door:   the replay ends with a dump after the players went through the open door of level N.
# finish: the replay reaches the Finish door: both end messages and the caption.
# stand:  two players stand at the start of level N for 1000 ticks and nobody dies.
# search: levelsearch (-DSEARCH=...) writes the replay of level N first; then as door.
# -DPLAYERS=2 plays a door or finish replay as a two-player game (F2): player 1 plays it,
# player 2 stands by from the start, and neither may die.
cmake_minimum_required(VERSION 3.25)

if(MODE STREQUAL "search")
  set(SCRIPT "${WORK_DIR}/found-${LEVEL}.vsim")
  execute_process(COMMAND "${SEARCH}" --dir "${GAME_DIR}" ${LEVEL} "${SCRIPT}"
    ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "level ${LEVEL}: levelsearch found no replay (${rc})\n${err}")
  endif()
  set(MODE door)
endif()

if(MODE STREQUAL "stand")
  set(SCRIPT "${WORK_DIR}/stand-${LEVEL}.vsim")
  file(WRITE "${SCRIPT}" "press F2\ngoto ${LEVEL}\ntick 1000\ndump\n")
endif()

if(PLAYERS EQUAL 2)
  file(READ "${SCRIPT}" text)
  string(REGEX REPLACE "(^|\n)press F1\n" "\\1press F2\n" text "${text}")
  set(SCRIPT "${WORK_DIR}/two-players-${LEVEL}.vsim")
  file(WRITE "${SCRIPT}" "${text}")
endif()

execute_process(COMMAND "${SIM}" --dir "${GAME_DIR}" "${SCRIPT}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: vorpa-sim exited with ${rc}\n${out}\n${err}")
endif()

string(REPLACE "\n" ";" lines "${out}")
set(dump "")
set(texts "")
foreach(line IN LISTS lines)
  if(line MATCHES "^{\"event\": *\"error\"")
    message(FATAL_ERROR "level ${LEVEL}: the replay has a line vorpa-sim cannot carry out: ${line}")
  endif()
  if(line MATCHES "^{\"event\": *\"messagebox\"")
    string(JSON text GET "${line}" text)
    list(APPEND texts "${text}")
  endif()
  if(line MATCHES "^{\"tick\"")
    set(dump "${line}")
  endif()
endforeach()
if(dump STREQUAL "")
  message(FATAL_ERROR "level ${LEVEL}: the replay prints no dump")
endif()

string(JSON level GET "${dump}" Level)
string(JSON message GET "${dump}" Message)
string(JSON caption GET "${dump}" Caption)
# Label1 keeps its first caption until a player dies.
if(NOT message STREQUAL "Label1")
  message(FATAL_ERROR "level ${LEVEL}: a player died on the way (message \"${message}\")")
endif()

if(MODE STREQUAL "door")
  math(EXPR next "${LEVEL} + 1")
  if(NOT level EQUAL next)
    string(JSON x GET "${dump}" PlayerX 0)
    string(JSON y GET "${dump}" PlayerY 0)
    message(FATAL_ERROR "level ${LEVEL}: the replay ends on level ${level}, not ${next}; player 1 at (${x}, ${y})")
  endif()
elseif(MODE STREQUAL "finish")
  set(want "Congratulations! You've finished the game!;Press F1 in order to play it again")
  if(NOT texts STREQUAL want)
    message(FATAL_ERROR "level ${LEVEL}: the end messages are \"${texts}\", not \"${want}\"")
  endif()
  if(NOT caption STREQUAL "Game finished!")
    message(FATAL_ERROR "level ${LEVEL}: the caption is \"${caption}\", not \"Game finished!\"")
  endif()
elseif(MODE STREQUAL "stand")
  foreach(p 0 1)
    string(JSON dead GET "${dump}" Dead ${p})
    if(dead)
      math(EXPR who "${p} + 1")
      message(FATAL_ERROR "level ${LEVEL}: player ${who} dies standing at the start")
    endif()
  endforeach()
  if(NOT level EQUAL LEVEL)
    message(FATAL_ERROR "level ${LEVEL}: standing at the start ends on level ${level}")
  endif()
endif()
