# The browser page, from a native build: a build of its own in web/ under this build's folder,
# configured through emcmake and given the glyphs generated here (by a tool that only runs
# natively). `cmake --build build --target talvik_web` makes the page in
# build/web/page/. Without emscripten and node there is no such target, and the browser tests
# say why they skip.
find_program(TALVIK_EMCMAKE emcmake)
find_program(TALVIK_NODE NAMES node nodejs)
set(TALVIK_WEB_PAGE_DIR "${PROJECT_BINARY_DIR}/web/page")
set(TALVIK_WEB_MISSING "")
if(NOT TALVIK_EMCMAKE)
  set(TALVIK_WEB_MISSING "emscripten is not installed (Debian package emscripten)")
elseif(NOT TALVIK_NODE)
  set(TALVIK_WEB_MISSING "node is not installed (Debian package nodejs)")
endif()
if(TALVIK_WEB_MISSING)
  message(STATUS "The browser page is not built: ${TALVIK_WEB_MISSING}")
  return()
endif()

get_target_property(web_glyphs talvik_raster TALVIK_GLYPHS)

# The FAQ as one plain HTML page beside the reader's, written by a native program from the same
# document (tools/document_html.cpp).
set(TALVIK_WEB_TEXT_PAGE "${TALVIK_WEB_PAGE_DIR}/faq.html")
add_custom_command(
  OUTPUT "${TALVIK_WEB_TEXT_PAGE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TALVIK_WEB_PAGE_DIR}"
  COMMAND talvik_document_html "${TALVIK_WEB_TEXT_PAGE}"
  DEPENDS talvik_document_html
  COMMENT "The FAQ as text in ${TALVIK_WEB_TEXT_PAGE}"
  VERBATIM)
add_custom_target(talvik_web_text DEPENDS "${TALVIK_WEB_TEXT_PAGE}")

include(ExternalProject)
# emscripten's JavaScript tools find their modules (acorn) in Debian's node folder.
set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# Under make, the page's build takes its share of this build's jobs.
if(CMAKE_GENERATOR MATCHES "Make")
  set(web_build ${web_env} $(MAKE) -C <BINARY_DIR>)
else()
  set(web_build ${web_env} ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()
# Built for size: every visitor downloads the program, whose busy waits and 9 x 16 cells need no
# more speed than -Os gives (the page's figures, bench/README.md, are measured on this build).
ExternalProject_Add(talvik_web
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${PROJECT_BINARY_DIR}/web"
  CONFIGURE_COMMAND ${web_env} ${TALVIK_EMCMAKE} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR}
    -S <SOURCE_DIR> -B <BINARY_DIR>
    -DCMAKE_BUILD_TYPE=MinSizeRel -DTALVIK_WERROR=${TALVIK_WERROR}
    -DTALVIK_GLYPHS=${web_glyphs}
  BUILD_COMMAND ${web_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS talvik_raster talvik_web_text)

# The page as a release: talvik-web-VERSION.tar.gz and .zip in this build's folder, each one
# folder to copy to any static host, at any path.
include(${PROJECT_SOURCE_DIR}/web/page_files.cmake)
set(web_dist_files ${TALVIK_PAGE_FILES} service_worker.js)
list(JOIN web_dist_files "|" web_dist_files)
set(TALVIK_WEB_DIST_NAME "talvik-web-${PROJECT_VERSION}")
set(TALVIK_WEB_DIST_README "${PROJECT_BINARY_DIR}/web_dist/README")
configure_file(${PROJECT_SOURCE_DIR}/web/HOSTING.txt.in "${TALVIK_WEB_DIST_README}" @ONLY)
add_custom_target(talvik_web_dist ALL
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${TALVIK_WEB_PAGE_DIR} -DFILES=${web_dist_files}
          "-DEXTRA=${PROJECT_SOURCE_DIR}/COPYING|${PROJECT_SOURCE_DIR}/NOTICE"
          -DREADME=${TALVIK_WEB_DIST_README} -DOUT_DIR=${PROJECT_BINARY_DIR}
          -DNAME=${TALVIK_WEB_DIST_NAME} -P ${PROJECT_SOURCE_DIR}/web/web_dist.cmake
  DEPENDS talvik_web ${PROJECT_SOURCE_DIR}/web/web_dist.cmake
  BYPRODUCTS ${PROJECT_BINARY_DIR}/${TALVIK_WEB_DIST_NAME}.tar.gz
             ${PROJECT_BINARY_DIR}/${TALVIK_WEB_DIST_NAME}.zip
  COMMENT "The page's release archives, ${TALVIK_WEB_DIST_NAME}.tar.gz and .zip"
  VERBATIM)
