# libxmp for the browser build. No copy of its sources is kept here: the build fetches Debian's
# source package of the very version libxmp-dev is (pinned below), from the archive apt installs
# libxmp-dev from, into the build tree, and compiles its C files without its configure script.
# Only the tune's format is needed: the depackers, the packed-module converters and the other
# formats' loaders stay out.
# Not an option: the object lists below are this version's, and another would need its own.
set(TALVIK_LIBXMP_DEBIAN_VERSION "4.5.0-2")
string(REGEX REPLACE "-[^-]*$" "" libxmp_upstream_version "${TALVIK_LIBXMP_DEBIAN_VERSION}")
set(libxmp_download "${CMAKE_BINARY_DIR}/libxmp-${TALVIK_LIBXMP_DEBIAN_VERSION}")
set(libxmp_tree "${libxmp_download}/libxmp-${libxmp_upstream_version}")

if(NOT EXISTS "${libxmp_tree}/include/xmp.h")
  file(MAKE_DIRECTORY "${libxmp_download}")
  execute_process(
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch_debian_source.sh" libxmp
            "${TALVIK_LIBXMP_DEBIAN_VERSION}" libxmp-dev "${libxmp_download}"
    RESULT_VARIABLE libxmp_fetched)
  if(NOT libxmp_fetched EQUAL 0 OR NOT EXISTS "${libxmp_tree}/include/xmp.h")
    message(FATAL_ERROR "Could not fetch Debian's libxmp ${TALVIK_LIBXMP_DEBIAN_VERSION} source "
                        "package into ${libxmp_download} (apt-get source, see above)")
  endif()
endif()

# The objects of its src/Makefile and src/loaders/Makefile for this version that playing a MOD
# needs: the player whole (so it plays as the system's libxmp does), the MOD loader and the
# loaders' helpers it calls. Its format.c, whose table names every loader, gives way to ours,
# which names the MOD loader only.
set(libxmp_core virtual period player read_event dataio misc lfo scan control med_extras filter
    effects mixer mix_all load_helpers load hio hmn_extras extras smix memio md5 mix_paula)
set(libxmp_loaders common sample mod_load)
list(TRANSFORM libxmp_core PREPEND "${libxmp_tree}/src/")
list(TRANSFORM libxmp_loaders PREPEND "${libxmp_tree}/src/loaders/")
list(TRANSFORM libxmp_core APPEND ".c")
list(TRANSFORM libxmp_loaders APPEND ".c")
list(APPEND libxmp_core "${CMAKE_CURRENT_LIST_DIR}/libxmp_web_formats.c")

enable_language(C)
add_library(talvik_libxmp STATIC ${libxmp_core} ${libxmp_loaders})
target_include_directories(talvik_libxmp SYSTEM PUBLIC "${libxmp_tree}/include")
target_include_directories(talvik_libxmp PRIVATE "${libxmp_tree}/src")
# XMP_SYM_VISIBILITY: its functions are not all kept for JavaScript, only those the player calls.
# What its configure script finds on a system like this one; with the same functions (round,
# powf) it computes the same samples.
target_compile_definitions(talvik_libxmp
  PUBLIC BUILDING_STATIC XMP_SYM_VISIBILITY
  PRIVATE LIBXMP_NO_DEPACKERS LIBXMP_NO_PROWIZARD _REENTRANT HAVE_ROUND HAVE_POWF HAVE_MKSTEMP
          HAVE_UMASK HAVE_DIRENT_H HAVE_FNMATCH)
# Its own code, not ours: none of our warnings apply.
target_compile_options(talvik_libxmp PRIVATE -w)
