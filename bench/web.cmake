# The browser page's bench needs the browser tests' set-up (tests/web/): the page, chromium and
# puppeteer-core.
if(TARGET talvik_browser)
  add_executable(web_bench web_bench.cpp)
  target_link_libraries(web_bench PRIVATE talvik_bench_support talvik_browser)
endif()
