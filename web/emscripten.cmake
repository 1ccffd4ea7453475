# Compiler and linker settings of the browser build (Debian's emscripten 3.1.6). Threads are
# WebAssembly threads over shared memory; exceptions are emscripten's JavaScript-based ones (its
# native WebAssembly exceptions link but fail at run time in this version).
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# Every thread's stack is small and fixed (256 KB, the program thread's 1 MB: see below), and
# running past its end overwrites the memory below it unchecked. A function whose frame alone
# takes a good part of that is a fault: a large object made on the stack, such as a temporary
# PageFrame (1.1 MB of pixels), which -O3 may fold away and -Os keeps. Warned of at every build
# type, an error under TALVIK_WERROR.
add_compile_options(-Wframe-larger-than=65536)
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
