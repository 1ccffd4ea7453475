# Writes the page's service worker into the page's folder: web/service_worker.js with the files
# it keeps and their SHA-256 written in, and its version, a digest of those. Any change to a file
# of the page (or to the worker) is a new version. Rewrites the worker only when that changes.
#
#   cmake -DPAGE_DIR=... -DFILES=a|b|c -DTEMPLATE=web/service_worker.js -P page_worker.cmake
foreach(variable PAGE_DIR FILES TEMPLATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "page_worker.cmake: ${variable} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" files "${FILES}")
set(entries "")
foreach(name IN LISTS files)
  if(NOT EXISTS "${PAGE_DIR}/${name}")
    message(FATAL_ERROR "The page's folder ${PAGE_DIR} has no ${name}")
  endif()
  file(SHA256 "${PAGE_DIR}/${name}" digest)
  list(APPEND entries "\n  '${name}': '${digest}',")
endforeach()
list(JOIN entries "" entries)

file(READ "${TEMPLATE}" worker)
string(SHA256 version "${entries}${worker}")
string(SUBSTRING "${version}" 0 16 version)
string(REPLACE "/*@TALVIK_PAGE_FILES@*/" "${entries}\n" worker "${worker}")
string(REPLACE "@TALVIK_PAGE_VERSION@" "${version}" worker "${worker}")

set(output "${PAGE_DIR}/service_worker.js")
set(before "")
if(EXISTS "${output}")
  file(READ "${output}" before)
endif()
if(NOT before STREQUAL worker)
  file(WRITE "${output}" "${worker}")
endif()
