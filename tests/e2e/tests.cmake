# End-to-end: the real program in tmux. These fail, not skip, when tmux or faketime is missing.
talvik_test(e2e_tests
  SOURCES e2e/tmux_terminal.cpp e2e/e2e_support.cpp e2e/e2e_test.cpp e2e/faults_test.cpp
  LABELS e2e
)
target_compile_definitions(e2e_tests PRIVATE TALVIK_BINARY="$<TARGET_FILE:talvik>")
target_compile_definitions(e2e_tests PRIVATE
  TALVIK_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
add_dependencies(e2e_tests talvik)
