pkg_check_modules(X11_BENCH IMPORTED_TARGET x11)
if(X11_BENCH_FOUND)
  add_executable(window_bench window_bench.cpp x11_watch.cpp)
  target_link_libraries(window_bench PRIVATE talvik_window talvik_reader talvik_bench_support
    PkgConfig::X11_BENCH)
  target_compile_definitions(window_bench PRIVATE TALVIK_BINARY="$<TARGET_FILE:talvik>")
  add_dependencies(window_bench talvik)
endif()
