add_executable(input_bench input_bench.cpp)
target_link_libraries(input_bench PRIVATE talvik_terminal util)
