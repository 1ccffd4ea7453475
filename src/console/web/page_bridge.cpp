#include "console/web/page_bridge.h"

#include <emscripten/threading.h>

#include "console/web/web_keys.h"

namespace console::web {
namespace {

PageBridge g_bridge;

// Hands an entry to the program thread and wakes it if it sleeps until a key arrives (it watches
// `written`).
bool hand_on(const KeyRing::Entry& entry) {
  if (!g_bridge.keys.put(entry)) return false;
  emscripten_futex_wake(&g_bridge.keys.written, 1);
  return true;
}

}  // namespace

void PageBridge::publish() {
  // The first call puts 2 | kFresh = 6 in the middle and gets frame 1 back. If the page has not
  // taken the last frame, that one comes back still marked fresh, to be overwritten unseen; the
  // mask drops the mark.
  back = middle.exchange(back | kFresh, std::memory_order_acq_rel) & 3;
  emscripten_futex_wake(&middle, 1);
}

void PageBridge::ring() {
  bells.fetch_add(1, std::memory_order_relaxed);
  // The page sleeps on `middle`, so the wake goes there although its value stays the same; only
  // `bells` tells that a bell rang.
  emscripten_futex_wake(&middle, 1);
}

PageBridge& page_bridge() { return g_bridge; }

}  // namespace console::web

extern "C" int talvik_page_key(const char* key, const char* code, int modifiers) {
  const console::web::PageKey press = console::web::page_key(key, code, modifiers);
  if (press.entry) console::web::hand_on(*press.entry);
  return press.answer;
}

extern "C" int talvik_page_pointer(int kind, int button, int column, int row) {
  const auto entry = console::web::page_pointer(kind, button, column, row);
  return entry && console::web::hand_on(*entry) ? 1 : 0;
}
