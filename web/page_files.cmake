# The browser page's files, listed once. TALVIK_PAGE_SOURCES: the page's own files here in web/
# (its markup, its manifest, and its scripts: ES modules, which index.html reaches through the one
# it loads, page/main.js), copied into the page's folder as they are. TALVIK_PAGE_FILES: every
# file of that folder, the page first, which its service worker keeps for use offline
# (web/page_worker.cmake writes them into it); the worker itself is the one file more.
set(TALVIK_PAGE_SOURCES
  index.html
  manifest.webmanifest
  page/bridge.js
  page/fullscreen.js
  page/isolation.js
  page/key_policy.js
  page/keypad.js
  page/keys.js
  page/live_region.js
  page/location.js
  page/main.js
  page/meaning_words.js
  page/motion.js
  page/pointer.js
  page/program.js
  page/reading_view.js
  page/ring_player.js
  page/screen.js
  page/screen_tree.js
  page/sound.js
  page/start.js
  page/text_layer.js
  page/touch.js
  page/wait.js
)
set(TALVIK_PAGE_FILES "")
foreach(source IN LISTS TALVIK_PAGE_SOURCES)
  cmake_path(GET source FILENAME name)
  list(APPEND TALVIK_PAGE_FILES "${name}")
endforeach()
list(APPEND TALVIK_PAGE_FILES talvik_192.png talvik_512.png talvik_padded_512.png talvik.js talvik.wasm talvik.worker.js
  TALVIK.DAT faq.html)
