# Every file of the browser page's folder, the page first: what its service worker keeps for use
# offline (web/page_worker.cmake writes them into it). The worker itself is the one file more.
set(TALVIK_PAGE_FILES index.html isolation.js manifest.webmanifest talvik_192.png talvik_512.png
  talvik.js talvik.wasm talvik.worker.js TALVIK.DAT faq.html)
