# Run by `cmake --install`: writes the desktop entry and the manual page with the folders of
# the prefix being installed into, and installs them. The variables come from the install code
# in CMakeLists.txt; CMAKE_INSTALL_PREFIX is the prefix of this install.
function(vorpa_full_path out relative)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

vorpa_full_path(VORPA_FULL_GAMEDIR "${VORPA_INSTALL_GAMEDIR}")
vorpa_full_path(VORPA_FULL_DATADIR "${VORPA_INSTALL_DATADIR}")
set(VORPA_PROGRAM "${VORPA_FULL_GAMEDIR}/vorpa")
# A command line of the desktop entry quotes a path that holds a space or other reserved
# character, escaping what stays special inside the quotes.
if(VORPA_PROGRAM MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${VORPA_PROGRAM}")
  # The entry's own string escape doubles every backslash once more.
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(VORPA_EXEC "\"${quoted}\"")
else()
  set(VORPA_EXEC "${VORPA_PROGRAM}")
endif()

configure_file("${VORPA_SOURCE_DIR}/vorpa.desktop.in" "${VORPA_OUT_DIR}/${VORPA_APP_ID}.desktop" @ONLY)
configure_file("${VORPA_SOURCE_DIR}/vorpa.6.in" "${VORPA_OUT_DIR}/vorpa.6" @ONLY)
vorpa_full_path(apps "${VORPA_INSTALL_APPSDIR}")
vorpa_full_path(man6 "${VORPA_INSTALL_MAN6DIR}")
file(INSTALL DESTINATION "${apps}" TYPE FILE FILES "${VORPA_OUT_DIR}/${VORPA_APP_ID}.desktop")
file(INSTALL DESTINATION "${man6}" TYPE FILE FILES "${VORPA_OUT_DIR}/vorpa.6")
