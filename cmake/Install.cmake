# cmake --install BUILD [--prefix PREFIX] (default prefix /usr/local):
#   PREFIX/bin/quon86
#   PREFIX/share/quon86/        KRA.EXE and the demo world with its files
#   PREFIX/share/doc/quon86/    README.md and LICENSE
#   PREFIX/share/man/man1/      quon86.1 (from --help, when help2man is installed)
#   PREFIX/share/applications/  quon86.desktop
#   PREFIX/share/icons/hicolor/scalable/apps/quon86.svg
# quon86 finds KRA.EXE in ../share/quon86 beside its own folder, so the tree
# can be installed under any prefix.
install(TARGETS quon86 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/KRA.EXE ${QUON_DEMO_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quon86)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(desktop ${CMAKE_SOURCE_DIR}/host/frontend/desktop)
install(FILES ${desktop}/quon86.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/quon86.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page is quon86 --help and --version, set by help2man.
find_program(QUON_HELP2MAN help2man)
if(QUON_HELP2MAN)
  set(man ${CMAKE_BINARY_DIR}/quon86.1)
  add_custom_command(OUTPUT ${man}
    COMMAND ${QUON_HELP2MAN} --no-info --section=1
            --name=${CMAKE_PROJECT_DESCRIPTION} --include=${desktop}/quon86.h2m
            --output=${man} $<TARGET_FILE:quon86>
    DEPENDS quon86 ${desktop}/quon86.h2m
    COMMENT "Writing the manual page quon86.1"
    VERBATIM)
  add_custom_target(quon86_man ALL DEPENDS ${man})
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual page")
endif()
