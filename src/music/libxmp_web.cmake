# libxmp for the browser build. No copy of its sources is kept here: the build fetches Debian's
# source package of the very version libxmp-dev is (pinned below), from the archive apt installs
# libxmp-dev from, into the build tree, and compiles its C files without its configure script.
# Only the tune's format is needed: the depackers and the packed-module converters stay out.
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

# The object lists of its src/Makefile and src/loaders/Makefile for this version.
set(libxmp_core virtual format period player read_event dataio misc mkstemp md5 lfo scan control
    med_extras filter effects mixer mix_all load_helpers load hio hmn_extras extras smix memio
    tempfile mix_paula)
set(libxmp_loaders common iff itsex asif voltable sample xm_load mod_load s3m_load stm_load
    669_load far_load mtm_load ptm_load okt_load ult_load mdl_load it_load stx_load pt3_load
    sfx_load flt_load st_load emod_load imf_load digi_load fnk_load ice_load liq_load ims_load
    masi_load amf_load psm_load stim_load mmd_common mmd1_load mmd3_load rtm_load dt_load no_load
    arch_load sym_load med2_load med3_load med4_load dbm_load umx_load gdm_load gal5_load
    gal4_load mfp_load asylum_load hmn_load mgt_load chip_load abk_load coco_load)
list(TRANSFORM libxmp_core PREPEND "${libxmp_tree}/src/")
list(TRANSFORM libxmp_loaders PREPEND "${libxmp_tree}/src/loaders/")
list(TRANSFORM libxmp_core APPEND ".c")
list(TRANSFORM libxmp_loaders APPEND ".c")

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
