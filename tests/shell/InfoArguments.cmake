# vorpa --help and --version answer on standard output and exit 0 without a window: run where
# no window can open, which an ordinary start (checked too) reports as a failure.
function(run_vorpa argument)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            SDL_VIDEODRIVER=no-such-driver ${VORPA} ${argument}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(code ${code} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_vorpa(--help)
if(NOT code EQUAL 0 OR NOT out MATCHES "^Usage: vorpa [^\n]*--fullscreen[^\n]*--editor[^\n]*--help[^\n]*--version")
  message(FATAL_ERROR "--help: exit ${code}, output:\n${out}${err}")
endif()

run_vorpa(--version)
if(NOT code EQUAL 0 OR NOT out STREQUAL "vorpa ${VERSION}\n")
  message(FATAL_ERROR "--version: exit ${code}, output:\n${out}${err}")
endif()

# An ordinary start goes for a window (and fails here) without a word; a mistyped option is
# said first, and then the same windowed start follows.
foreach(argument w x --fulscreen)
  run_vorpa(${argument})
  if(code EQUAL 0 OR NOT err MATCHES "cannot open a window")
    message(FATAL_ERROR "${argument}: a start opened a window here: exit ${code}\n${out}${err}")
  endif()
  set(warning "vorpa: unknown option ${argument}, starting in a window; vorpa --help lists the options\n")
  string(FIND "${err}" "${warning}" at)
  if(argument MATCHES "^-")
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "${argument}: no warning before the start:\n${err}")
    endif()
  elseif(NOT at EQUAL -1)
    message(FATAL_ERROR "${argument}: warned of as an option:\n${err}")
  endif()
endforeach()
