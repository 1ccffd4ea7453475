# The key decoder's fuzz target (libFuzzer: clang only), with its committed corpus.
add_executable(key_decoder_fuzz ${CMAKE_CURRENT_LIST_DIR}/key_decoder_fuzz.cpp)
target_compile_options(key_decoder_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(key_decoder_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(key_decoder_fuzz PRIVATE talvik_terminal)
