# Writes the page's release archives, NAME.tar.gz and NAME.zip in OUT_DIR, each holding one folder
# NAME: the page's folder (the files FILES lists, as the build wrote them in PAGE_DIR), its
# licence and notice, and README, the words on how to host it.
#
#   cmake -DPAGE_DIR=... -DFILES=a|b|c -DEXTRA=COPYING|NOTICE -DREADME=... -DOUT_DIR=... \
#         -DNAME=talvik-web-2.05 -P web_dist.cmake
foreach(variable PAGE_DIR FILES EXTRA README OUT_DIR NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_dist.cmake: ${variable} is not set")
  endif()
endforeach()

set(staging "${OUT_DIR}/${NAME}.staging")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}/${NAME}")
string(REPLACE "|" ";" files "${FILES}")
foreach(name IN LISTS files)
  if(NOT EXISTS "${PAGE_DIR}/${name}")
    message(FATAL_ERROR "The page's folder ${PAGE_DIR} has no ${name}")
  endif()
  file(COPY "${PAGE_DIR}/${name}" DESTINATION "${staging}/${NAME}")
endforeach()
string(REPLACE "|" ";" extra "${EXTRA}")
file(COPY ${extra} DESTINATION "${staging}/${NAME}")
file(COPY_FILE "${README}" "${staging}/${NAME}/README")

# The same archive from the same files: every entry dated as the page's index.html.
file(TIMESTAMP "${PAGE_DIR}/index.html" mtime "%Y-%m-%d %H:%M:%S" UTC)
foreach(format gnutar zip)
  set(archive "${OUT_DIR}/${NAME}.tar.gz")
  set(options cfz)
  if(format STREQUAL zip)
    set(archive "${OUT_DIR}/${NAME}.zip")
    set(options cf)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar ${options} "${archive}" --format=${format} "--mtime=${mtime}"
            -- "${NAME}"
    WORKING_DIRECTORY "${staging}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE "${staging}")
