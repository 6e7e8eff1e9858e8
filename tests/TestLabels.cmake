# Every test is labelled by what it needs: fast (the headless backend alone: `make check` runs
# these), x11 (an X server of its own), package (an install into a prefix or a Debian package),
# and wine, web or fuzz for the Windows, browser and fuzz suites.
include(GoogleTest)

# A GoogleTest program's tests, found when it is built; these run on the headless backend.
function(vorpa_gtests target)
  gtest_discover_tests(${target} ${ARGN} PROPERTIES LABELS fast)
endfunction()

# Called once at the end of a folder: vorpa_label_tests([x11 TEST...] [package TEST...]) gives
# the tests named the label before them, and every other test the folder adds with add_test
# the label fast. A name the folder does not have stops the configuration.
function(vorpa_label_tests)
  cmake_parse_arguments(PARSE_ARGV 0 need "" "" "x11;package")
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(kind x11 package)
    foreach(test IN LISTS need_${kind})
      if(NOT test IN_LIST tests)
        message(FATAL_ERROR "vorpa_label_tests: no test ${test} in ${CMAKE_CURRENT_SOURCE_DIR}")
      endif()
    endforeach()
  endforeach()
  foreach(test IN LISTS tests)
    set(label fast)
    foreach(kind x11 package)
      if(test IN_LIST need_${kind})
        set(label ${kind})
      endif()
    endforeach()
    set_tests_properties(${test} PROPERTIES LABELS ${label})
  endforeach()
endfunction()
