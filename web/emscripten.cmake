# Compiler and linker settings of the browser build (Debian's emscripten 3.1.6). Threads are
# WebAssembly threads over shared memory; exceptions are emscripten's JavaScript-based ones (its
# native WebAssembly exceptions link but fail at run time in this version).
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# Everything the page is, in one folder: index.html, the program's .js, .wasm and .worker.js,
# and the tune.
set(TALVIK_PAGE_DIR "${CMAKE_BINARY_DIR}/page")

# Links `target` as the page's program. Its main runs on a thread of its own, so the busy waits
# and the busy poll stay as they are; memory is fixed (growing shared memory slows every access
# from JavaScript), and memory it cannot have is a std::bad_alloc, not an abort.
function(talvik_page_program target)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME talvik
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${TALVIK_PAGE_DIR}")
  target_link_options(${target} PRIVATE
    -sPROXY_TO_PTHREAD
    -sEXIT_RUNTIME
    -sABORTING_MALLOC=0
    -sINITIAL_MEMORY=16MB
    -sTOTAL_STACK=1MB
    -sDEFAULT_PTHREAD_STACK_SIZE=256KB
    # The program thread, the tick thread and the tune's renderer, ready before main.
    -sPTHREAD_POOL_SIZE=3
    -sENVIRONMENT=web,worker
    "-sEXPORTED_FUNCTIONS=_main,_talvik_page_layout,_talvik_page_key,_talvik_page_pointer"
    "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,ENV,addRunDependency,removeRunDependency")
endfunction()
