# The music: its calls to the player, and the real libxmp + SDL player on SDL's disk output.
add_library(talvik_test_music_support STATIC support/recording_player.cpp)
target_include_directories(talvik_test_music_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(talvik_test_music_support PUBLIC talvik_music talvik_console)

talvik_test(music_tests
  SOURCES music/music_test.cpp
  LIBS talvik_test_music_support talvik_reader
)

talvik_test(music_player_tests
  SOURCES music/xmp_sdl_player_test.cpp music/mod_image_test.cpp
  LIBS talvik_music_xmp
)
target_compile_definitions(music_player_tests PRIVATE
  TALVIK_TUNE="${PROJECT_SOURCE_DIR}/data/TALVIK.DAT")

# The real program with its real player, on a pseudo-terminal.
talvik_test(music_program_tests
  SOURCES music/music_program_test.cpp support/pty_session.cpp
  LIBS util
  LABELS terminal
)
target_compile_definitions(music_program_tests PRIVATE TALVIK_BINARY="$<TARGET_FILE:talvik>")
add_dependencies(music_program_tests talvik)
