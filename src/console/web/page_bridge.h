// What the program thread and the page's main thread share in the program's memory: the frames
// to draw (three of them, so the page never draws one that is being written), the keys typed,
// and the bell. The page reads the frames by the byte offsets the program tells it
// (talvik_page_layout, src/reader/bridge_layout.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/platform.h"
#include "console/raster/rasteriser.h"
#include "console/screen_meaning.h"
#include "console/web/key_ring.h"

namespace console::web {

inline constexpr std::size_t kPixelCount =
    static_cast<std::size_t>(raster::kScreenWidth) * raster::kScreenHeight;

// One picture of the screen, with the cells, the cursor and the blink phases it shows, and
// where the reader is as it shows them.
struct PageFrame {
  static constexpr std::uint32_t kPlaced = 1u << 16;  // the menus have begun
  static constexpr std::size_t kTitleBytes = 192;     // a place's title: 60 glyphs and a zero
  static constexpr std::size_t kMeaningBytes = kMeaningJsonMost;

  std::uint32_t sequence = 0;  // counts the frames published, from 1
  std::int32_t cursor_column = 1, cursor_row = 1;
  std::uint8_t cursor_start = 1, cursor_end = 0, cursor_visible = 0;
  std::uint8_t blink_phase_visible = 1, cursor_phase_visible = 1;
  double published_ms = 0;  // the page's clock (performance.now()) when it was published
  double show_ms = 0;       // how long the program took to draw it and publish it
  // kPlaced | section << 8 | entry once the reader has reached the main menu; 0 before.
  std::uint32_t location = 0;
  std::array<char, kTitleBytes> title{};  // the place's title, UTF-8 ended by a zero
  // What the screen in this frame means (console/screen_meaning.h): meaning_json's text, UTF-8,
  // `meaning_length` bytes with no zero after them. `meaning_sequence` counts the meanings said,
  // from 1 (0: none yet), so the page parses the text only when the number moves.
  std::uint32_t meaning_sequence = 0;
  std::uint32_t meaning_length = 0;
  std::array<char, kMeaningBytes> meaning{};
  TextScreen cells{};
  // R, G, B, A a pixel, 720 x 400, top row first: the order of the page's ImageData.
  alignas(16) std::array<std::uint8_t, kPixelCount * 4> rgba{};
};

// The frames are a triple buffer: the program fills its back frame and swaps it into the middle
// marked fresh; the page swaps a fresh middle frame for its front one and draws that. Neither
// ever waits. The page starts with frame 0 as its front, the program with frame 2 as its back.
// Between frames the page sleeps on `middle` (Atomics.waitAsync); a frame or a bell wakes it.
struct PageBridge {
  static constexpr std::uint32_t kFresh = 4;

  // Hands the back frame to the page, and wakes it; the program gets another frame to fill.
  void publish();
  // Rings the bell, and wakes the page.
  void ring();
  PageFrame& back_frame() { return frames[back]; }

  std::atomic<std::uint32_t> middle{1};  // index, and kFresh until the page takes it
  std::atomic<std::uint32_t> bells{0};   // rings of the bell so far
  // The wait the user wants now, which the page sets (its switch, a hidden tab): kWaitAsStarted,
  // kWaitBusy or kWaitSleep.
  static constexpr std::uint32_t kWaitAsStarted = 0, kWaitBusy = 1, kWaitSleep = 2;
  std::atomic<std::uint32_t> wanted_wait{kWaitAsStarted};
  // 1 while the page's user asks for less motion (prefers-reduced-motion), which the page sets.
  std::atomic<std::uint32_t> reduced_motion{0};
  std::uint32_t back = 2;  // the program thread's alone
  std::array<PageFrame, 3> frames{};
  KeyRing keys;
};

// The one bridge of the process.
PageBridge& page_bridge();

}  // namespace console::web

// For the page: how to hand the program a key press (keydown's `key` and `code`
// strings and its modifiers: 1 Shift, 2 Ctrl, 4 Alt, 8 Meta). The answer says what the page
// does with the event: 0 nothing (the browser may act on it), 1 nothing more (the reader took
// it), 2 toggle full screen.
extern "C" int talvik_page_key(const char* key, const char* code, int modifiers);
// For the page: a pointer action at a cell of the screen (column 1-80, row 1-25; the page keeps
// them within it). `kind` 0 a press, 1 a release, 2 the wheel up, 3 down; `button` 1 the left (a
// finger, a pen), 2 the middle, 3 the right. 1 when it was handed on.
extern "C" int talvik_page_pointer(int kind, int button, int column, int row);
