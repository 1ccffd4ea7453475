# The browser page's bench needs what the browser tests need: the page built, chromium and
# puppeteer-core, as testing/ sets them up (talvik_browser).
if(TARGET talvik_browser)
  add_executable(web_bench web_bench.cpp)
  target_link_libraries(web_bench PRIVATE talvik_bench_support talvik_browser)
endif()
