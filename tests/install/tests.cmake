# Installing: where the player finds its tune, and the installed program run from elsewhere.
talvik_test(module_file_tests
  SOURCES install/module_file_test.cpp
  LIBS talvik_music_xmp
)
target_compile_definitions(module_file_tests PRIVATE
  TALVIK_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
  TALVIK_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}")

talvik_test(install_tests
  SOURCES install/installed_program_test.cpp support/pty_session.cpp
  LIBS util
  LABELS terminal
)
target_compile_definitions(install_tests PRIVATE
  TALVIK_BUILD_DIR="${PROJECT_BINARY_DIR}"
  TALVIK_CMAKE="${CMAKE_COMMAND}"
  TALVIK_TUNE="${PROJECT_SOURCE_DIR}/data/TALVIK.DAT"
  TALVIK_MANUAL="${PROJECT_SOURCE_DIR}/man/talvik.6"
  TALVIK_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
  TALVIK_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
  TALVIK_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}")
add_dependencies(install_tests talvik)

# The manual page, formatted with every warning on: any warning fails.
find_program(TALVIK_GROFF groff)
if(TALVIK_GROFF)
  add_test(NAME man_page_has_no_warnings
    COMMAND ${TALVIK_GROFF} -man -Tutf8 -ww -z ${PROJECT_SOURCE_DIR}/man/talvik.6)
  set_tests_properties(man_page_has_no_warnings PROPERTIES
    FAIL_REGULAR_EXPRESSION "warning|error"
    ENVIRONMENT "LC_ALL=C.UTF-8")
else()
  message(STATUS "groff not found: the manual page is not checked")
endif()
