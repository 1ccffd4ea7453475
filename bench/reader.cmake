add_executable(reader_bench reader_bench.cpp)
target_link_libraries(reader_bench PRIVATE util)
target_compile_definitions(reader_bench PRIVATE
  TALVIK_BINARY="$<TARGET_FILE:talvik>"
  CONSOLE_BENCH="$<TARGET_FILE:console_bench>"
  MUSIC_BENCH="$<TARGET_FILE:music_bench>"
  TALVIK_TUNE="${PROJECT_SOURCE_DIR}/data/TALVIK.DAT")
add_dependencies(reader_bench talvik console_bench music_bench)
