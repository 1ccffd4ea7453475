# The music: its calls to the player, and the real libxmp + SDL player on SDL's disk output.
add_library(talvik_test_music_support STATIC support/recording_player.cpp)
target_include_directories(talvik_test_music_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(talvik_test_music_support PUBLIC talvik_music talvik_console)

talvik_test(music_tests
  SOURCES music/music_test.cpp
  LIBS talvik_test_music_support talvik_reader
)
